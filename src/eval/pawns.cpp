#include "eval/pawns.h"

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/masks.h"
#include "board/plystate.h"
#include "eval/evalstate.h"
#include "eval/evaltables.h"
#include "eval/pawnhash.h"
#include "eval/weights.h"

// Shelter values are kept in a byte each.
static const int maxShelterValue = 255;

int fileShelter(const Position& p, Side side, int file, bool ownFile) {
  const Bitboard own = pieceSet(p, side, pawn) & pawnRanks & fileMask[file - 1];
  const Bitboard enemy = pieceSet(p, side ^ 1, pawn) & pawnRanks & fileMask[file - 1];
  // The own pawn furthest back shelters; the enemy pawn furthest forward storms.
  int v = own ? pawnShelterPenalty[relativeRank(side, backmostSquare(side, own))] : missingShelterPawn;
  if (ownFile) v *= 2;
  if (enemy) v += pawnStormPenalty[relativeRank(side ^ 1, frontmostSquare(side ^ 1, enemy))];
  return v;
}

static int capShelter(int v) { return v > maxShelterValue ? maxShelterValue : v; }

// Shelter values of side us: own-file and neighbouring-file penalties for a
// king on the king side (g), the queen side (b), the e-file and the d-file.
template <Side us>
static void computeShelter(const Position& p, int shelter[4]) {
  shelter[shelterKingside] = capShelter(fileShelter(p, us, 7, true) + fileShelter(p, us, 6, false) +
                                        fileShelter(p, us, 8, false));
  shelter[shelterQueenside] = capShelter(fileShelter(p, us, 2, true) + fileShelter(p, us, 1, false) +
                                         fileShelter(p, us, 3, false));
  shelter[shelterEFile] = capShelter(fileShelter(p, us, 5, true) + fileShelter(p, us, 4, false) +
                                     fileShelter(p, us, 6, false));
  shelter[shelterDFile] = capShelter(fileShelter(p, us, 4, true) + fileShelter(p, us, 3, false) +
                                     fileShelter(p, us, 5, false));
}

// Pawn-structure score of side us, from its own view; sets its passed files.
template <Side us, bool traced>
static ScorePair pawnStructureOf(EvalState& e) {
  const Side them = us ^ 1;
  const Position& p = e.board->position;
  const Bitboard own = pieceSet(p, us, pawn) & pawnRanks;
  const Bitboard enemy = pieceSet(p, them, pawn) & pawnRanks;
  const Bitboard pawns = own | enemy;
  const int step = pawnStep(us);
  ScorePair score = {0, 0};
  int& passedFiles = passedFilesOf(e, us);

  for (Bitboard b = own; b; b = clearFirst(b)) {
    const Square s = firstSquare(b);
    const int r = relativeRank(us, s);
    const bool freeFront = !(frontSquares(us, s) & pawns);
    addWeight<traced>(e, score, us, wPawnTable + boardEntry(us, s));

    // Passed.
    const bool passed = !(passedMask(us, s) & enemy);
    if (passed) passedFiles |= fileBit[fileNumber[s]];

    if (!(adjacentFiles[s] & own)) {
      // Isolated (never also backward).
      addWeight<traced>(e, score, us, wIsolatedPawn);
      if (freeFront) addWeight<traced>(e, score, us, wWeakPawnOpenFile);
    } else if (!(supportMask(us, s) & own)) {
      // Backward, unless a single or double step brings it level with a
      //    supporter without meeting an enemy pawn.
      bool backward = true;
      const Square stop = s + step, doubleStop = s + 2 * step;
      if (!(squareMask[stop] & pawns)) {
        if ((supportMask(us, stop) & own) && !((pawnAttacksFrom(us, s) | pawnAttacksFrom(us, stop)) & enemy))
          backward = false;
        if (r == 2 && !(squareMask[doubleStop] & pawns) && (supportMask(us, doubleStop) & own) &&
            !((pawnAttacksFrom(us, s) | pawnAttacksFrom(us, stop) | pawnAttacksFrom(us, doubleStop)) & enemy))
          backward = false;
      }
      if (backward) {
        addWeight<traced>(e, score, us, wBackwardPawn);
        if (freeFront) addWeight<traced>(e, score, us, wWeakPawnOpenFile);
      }
    }

    // Doubled: an own pawn in front.
    if (frontSquares(us, s) & own) addWeight<traced>(e, score, us, wDoubledPawn);

    // Candidate passed pawn.
    if (!passed && freeFront) {
      const int supporters = popCount(supportMask(us, s) & own);
      const int sentries = popCount(supportMask(them, s + step) & enemy);
      if (supporters >= sentries) {
        const int attackers = popCount(pawnAttacksFrom(us, s) & enemy);
        const int defenders = popCount(pawnAttacksFrom(them, s) & own);
        if (defenders >= attackers) addWeight<traced>(e, score, us, wCandidatePawn + r - 1);
      }
    }
  }
  computeShelter<us>(p, shelterOf(e, us));
  return score;
}

template <bool traced>
ScorePair computePawnStructure(EvalState& e) {
  e.passedFiles[white] = e.passedFiles[black] = 0;
  const ScorePair w = pawnStructureOf<white, traced>(e);
  const ScorePair b = pawnStructureOf<black, traced>(e);
  return {w.mg - b.mg, w.eg - b.eg};
}
template ScorePair computePawnStructure<false>(EvalState& e);
template ScorePair computePawnStructure<true>(EvalState& e);

static uint32_t packShelter(const int shelter[4]) {
  return (uint32_t)shelter[0] | (uint32_t)shelter[1] << 8 | (uint32_t)shelter[2] << 16 |
         (uint32_t)shelter[3] << 24;
}

static void unpackShelter(uint32_t packed, int shelter[4]) {
  for (int i = 0; i < 4; i++) shelter[i] = (packed >> (8 * i)) & 255;
}

ScorePair evaluatePawns(EvalState& e, int ply) {
  const uint32_t k = e.board->plyStack[ply].pawnKey;
  PawnHashEntry& entry = e.pawnHash[k & e.pawnHashIndexMask];
  // A cleared entry also has key 0, so a position whose key is 0 is never
  // taken from the table.
  if (entry.key == k && k != 0) {
    e.passedFiles[white] = entry.whitePassed;
    e.passedFiles[black] = entry.blackPassed;
    unpackShelter(entry.whiteShelterPacked, e.shelter[white]);
    unpackShelter(entry.blackShelterPacked, e.shelter[black]);
    return {entry.mg, entry.eg};
  }
  const ScorePair score = computePawnStructure<false>(e);
  entry.key = k;
  entry.mg = (int16_t)score.mg;
  entry.eg = (int16_t)score.eg;
  entry.whitePassed = (uint8_t)e.passedFiles[white];
  entry.blackPassed = (uint8_t)e.passedFiles[black];
  entry.whiteShelterPacked = packShelter(e.shelter[white]);
  entry.blackShelterPacked = packShelter(e.shelter[black]);
  return score;
}
