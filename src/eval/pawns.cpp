#include "eval/pawns.h"

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/masks.h"
#include "board/plystate.h"
#include "eval/evalstate.h"
#include "eval/evaltables.h"
#include "eval/pawnhash.h"
#include "eval/pstables.h"

static const int isolatedPenaltyMg = 10;
static const int isolatedPenaltyEg = 20;
static const int backwardPenaltyMg = 8;
static const int backwardPenaltyEg = 12;
static const int openFilePenaltyMg = 12;    // isolated or backward with no pawn in front
static const int doubledPenaltyMg = 8;
static const int doubledPenaltyEg = 16;
static const int missingShelterPawn = 40;
static const int maxShelterValue = 255;

// Pawns can stand only on ranks 2 to 7; anything else is left out.
static const Bitboard pawnRanks = 0x00FFFFFFFFFFFF00ull;

int fileShelterWhite(const Position& p, int file, bool ownFile) {
  const Bitboard own = p.whitePawns & pawnRanks & fileMask[file - 1];
  const Bitboard enemy = p.blackPawns & pawnRanks & fileMask[file - 1];
  int v = own ? pawnShelterPenalty[rankNumber[firstSquare(own)]] : missingShelterPawn;
  if (ownFile) v *= 2;
  if (enemy) v += pawnStormPenalty[9 - rankNumber[firstSquare(enemy)]];
  return v;
}

int fileShelterBlack(const Position& p, int file, bool ownFile) {
  const Bitboard own = p.blackPawns & pawnRanks & fileMask[file - 1];
  const Bitboard enemy = p.whitePawns & pawnRanks & fileMask[file - 1];
  int v = own ? pawnShelterPenalty[9 - rankNumber[lastSquare(own)]] : missingShelterPawn;
  if (ownFile) v *= 2;
  if (enemy) v += pawnStormPenalty[rankNumber[lastSquare(enemy)]];
  return v;
}

static int capShelter(int v) { return v > maxShelterValue ? maxShelterValue : v; }

// Shelter values of one side: own-file and neighbouring-file penalties for a
// king on the king side (g), the queen side (b), the e-file and the d-file.
static void computeShelter(const Position& p, int (*fileShelter)(const Position&, int, bool), int shelter[4]) {
  shelter[shelterKingside] = capShelter(fileShelter(p, 7, true) + fileShelter(p, 6, false) + fileShelter(p, 8, false));
  shelter[shelterQueenside] = capShelter(fileShelter(p, 2, true) + fileShelter(p, 1, false) + fileShelter(p, 3, false));
  shelter[shelterEFile] = capShelter(fileShelter(p, 5, true) + fileShelter(p, 4, false) + fileShelter(p, 6, false));
  shelter[shelterDFile] = capShelter(fileShelter(p, 4, true) + fileShelter(p, 3, false) + fileShelter(p, 5, false));
}

ScorePair computePawnStructure(EvalState& e) {
  const Position& p = e.board->position;
  const Bitboard wp = p.whitePawns & pawnRanks;
  const Bitboard bp = p.blackPawns & pawnRanks;
  const Bitboard pawns = wp | bp;
  int mg = 0, eg = 0;
  e.whitePassedFiles = e.blackPassedFiles = 0;

  for (Bitboard b = wp; b; b = clearFirst(b)) {
    const Square s = firstSquare(b);
    const int r = rankNumber[s];
    const bool freeFront = !(whiteFrontSquares[s] & pawns);
    mg += pstPawnMg[s];

    // 1. Passed.
    const bool passed = !(whitePassedMask[s] & bp);
    if (passed) e.whitePassedFiles |= fileBit[fileNumber[s]];

    if (!(adjacentFiles[s] & wp)) {
      // 2. Isolated (never also backward).
      mg -= isolatedPenaltyMg;
      if (freeFront) mg -= openFilePenaltyMg;
      eg -= isolatedPenaltyEg;
    } else if (!(whiteSupportMask[s] & wp)) {
      // 3. Backward, unless a single or double step brings it level with a
      //    supporter without meeting an enemy pawn.
      bool backward = true;
      const Square stop = s + 8;
      if (!(squareMask[stop] & pawns)) {
        if ((whiteSupportMask[stop] & wp) && !((whitePawnAttacks[s] | whitePawnAttacks[stop]) & bp))
          backward = false;
        if (r == 2 && !(squareMask[s + 16] & pawns) && (whiteSupportMask[s + 16] & wp) &&
            !((whitePawnAttacks[s] | whitePawnAttacks[stop] | whitePawnAttacks[s + 16]) & bp))
          backward = false;
      }
      if (backward) {
        mg -= backwardPenaltyMg;
        if (freeFront) mg -= openFilePenaltyMg;
        eg -= backwardPenaltyEg;
      }
    }

    // 4. Doubled: an own pawn in front.
    if (whiteFrontSquares[s] & wp) {
      mg -= doubledPenaltyMg;
      eg -= doubledPenaltyEg;
    }

    // 5. Candidate passed pawn.
    if (!passed && freeFront) {
      const int supporters = popCount(whiteSupportMask[s] & wp);
      const int sentries = popCount(blackSupportMask[s + 8] & bp);
      if (supporters >= sentries) {
        const int attackers = popCount(whitePawnAttacks[s] & bp);
        const int defenders = popCount(blackPawnAttacks[s] & wp);
        if (defenders >= attackers) {
          mg += candidateBonusMg[r];
          eg += candidateBonusEg[r];
        }
      }
    }
  }

  for (Bitboard b = bp; b; b = clearFirst(b)) {
    const Square s = firstSquare(b);
    const int r = 9 - rankNumber[s];   // relative rank
    const bool freeFront = !(blackFrontSquares[s] & pawns);
    mg -= pstPawnMg[63 - s];

    const bool passed = !(blackPassedMask[s] & wp);
    if (passed) e.blackPassedFiles |= fileBit[fileNumber[s]];

    if (!(adjacentFiles[s] & bp)) {
      mg += isolatedPenaltyMg;
      if (freeFront) mg += openFilePenaltyMg;
      eg += isolatedPenaltyEg;
    } else if (!(blackSupportMask[s] & bp)) {
      bool backward = true;
      const Square stop = s - 8;
      if (!(squareMask[stop] & pawns)) {
        if ((blackSupportMask[stop] & bp) && !((blackPawnAttacks[s] | blackPawnAttacks[stop]) & wp))
          backward = false;
        if (r == 2 && !(squareMask[s - 16] & pawns) && (blackSupportMask[s - 16] & bp) &&
            !((blackPawnAttacks[s] | blackPawnAttacks[stop] | blackPawnAttacks[s - 16]) & wp))
          backward = false;
      }
      if (backward) {
        mg += backwardPenaltyMg;
        if (freeFront) mg += openFilePenaltyMg;
        eg += backwardPenaltyEg;
      }
    }

    if (blackFrontSquares[s] & bp) {
      mg += doubledPenaltyMg;
      eg += doubledPenaltyEg;
    }

    if (!passed && freeFront) {
      const int supporters = popCount(blackSupportMask[s] & bp);
      const int sentries = popCount(whiteSupportMask[s - 8] & wp);
      if (supporters >= sentries) {
        const int attackers = popCount(blackPawnAttacks[s] & wp);
        const int defenders = popCount(whitePawnAttacks[s] & bp);
        if (defenders >= attackers) {
          mg -= candidateBonusMg[r];
          eg -= candidateBonusEg[r];
        }
      }
    }
  }

  computeShelter(p, fileShelterWhite, e.whiteShelter);
  computeShelter(p, fileShelterBlack, e.blackShelter);
  return {mg, eg};
}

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
    e.whitePassedFiles = entry.whitePassed;
    e.blackPassedFiles = entry.blackPassed;
    unpackShelter(entry.whiteShelterPacked, e.whiteShelter);
    unpackShelter(entry.blackShelterPacked, e.blackShelter);
    return {entry.mg, entry.eg};
  }
  const ScorePair score = computePawnStructure(e);
  entry.key = k;
  entry.mg = (int16_t)score.mg;
  entry.eg = (int16_t)score.eg;
  entry.whitePassed = (uint8_t)e.whitePassedFiles;
  entry.blackPassed = (uint8_t)e.blackPassedFiles;
  entry.whiteShelterPacked = packShelter(e.whiteShelter);
  entry.blackShelterPacked = packShelter(e.blackShelter);
  return score;
}
