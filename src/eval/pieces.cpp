#include "eval/pieces.h"

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/masks.h"
#include "board/plystate.h"
#include "eval/evalstate.h"
#include "eval/evaltables.h"
#include "eval/weights.h"

static const int kingAttackDistance = 4;             // a piece nearer than this bears on the king

// Files a to c and f to h as bits of a passed-file set.
static const int queensidePassedBits = 0x07;
static const int kingsidePassedBits = 0xE0;

// Whether a piece of side us on s with the given attacks bears on the enemy king.
template <Side us>
static bool bearsOnEnemyKing(EvalState& e, Square s, Bitboard attacks) {
  const Side them = us ^ 1;
  return (attacks & kingZoneOf(e, them)) || kingDistance[s][kingSquareOf(e, them)] < kingAttackDistance;
}

// Counts a piece of side us of the weight among those bearing on the enemy king.
template <Side us>
static void countKingAttacker(EvalState& e, Square s, Bitboard attacks, int weight) {
  if (bearsOnEnemyKing<us>(e, s, attacks)) {
    attackWeightOf(e, us) += weight;
    attackerCountOf(e, us)++;
  }
}

// The piece terms of side us: adds them to mgScore and egScore and counts
// the pieces bearing on the enemy king.
template <Side us, bool traced>
static void evaluatePiecesOf(EvalState& e, int rights) {
  const Side them = us ^ 1;
  const Position& p = e.board->position;
  const Bitboard ownPawns = pieceSet(p, us, pawn), enemyPawns = pieceSet(p, them, pawn);
  const Bitboard enemyPawnCover = pawnAttackSet(them, enemyPawns);
  const Square enemyKing = kingSquareOf(e, them);
  ScorePair score = {0, 0};

  // Knights.
  const int enemyPassed = passedFilesOf(e, them);
  const bool enemyPassersBothWings = (enemyPassed & queensidePassedBits) && (enemyPassed & kingsidePassedBits);
  for (Bitboard b = pieceSet(p, us, knight); b; b = clearFirst(b)) {
    const Square s = firstSquare(b);
    addWeight<traced>(e, score, us, wKnightTable + boardEntry(us, s));
    const Bitboard m = knightAttacks[s] & ~ownPawns;
    addWeight<traced>(e, score, us, wKnightMobility, popCount(m & ~enemyPawnCover));
    countKingAttacker<us>(e, s, m, knightAttackWeight);
    if (enemyPassersBothWings) addWeight<traced>(e, score, us, wKnightWingPassers);
    const int defenders = popCount(pawnAttacksFrom(them, s) & ownPawns);
    if (defenders) addWeight<traced>(e, score, us, wKnightOutpost + boardEntry(us, s), defenders);
  }

  // Bishops.
  int bishopCount = 0;
  for (Bitboard b = pieceSet(p, us, bishop); b; b = clearFirst(b)) {
    const Square s = firstSquare(b);
    bishopCount++;
    addWeight<traced>(e, score, us, wBishopTable + boardEntry(us, s));
    const Bitboard m = bishopAttacks(p, s) & ~ownPawns;
    addWeight<traced>(e, score, us, wBishopMobility, popCount(m));
    countKingAttacker<us>(e, s, m, bishopAttackWeight);
  }

  // Bishop pair and bad bishop.
  if (bishopCount == 2) {
    addWeight<traced>(e, score, us, wBishopPair);
  } else if (bishopCount == 1) {
    const Bitboard colour = (pieceSet(p, us, bishop) & darkSquares) ? darkSquares : lightSquares;
    const int k = popCount(ownPawns & colour);
    if (k) addWeight<traced>(e, score, us, wBadBishop, k);
  }

  // Rooks.
  const Bitboard allPawnsOnBoard = ownPawns | enemyPawns;
  const Bitboard rookBlockers = ownPawns | pieceSet(p, us, knight) | pieceSet(p, us, bishop);
  for (Bitboard b = pieceSet(p, us, rook); b; b = clearFirst(b)) {
    const Square s = firstSquare(b);
    const int f = fileOf[s];
    addWeight<traced>(e, score, us, wRookTable + boardEntry(us, s));
    const Bitboard m = rookAttacks(p, s) & ~rookBlockers;
    addWeight<traced>(e, score, us, wRookMobility, popCount(m));
    countKingAttacker<us>(e, s, m, rookAttackWeight);
    const Bitboard front = frontSquares(us, s);
    if (attackOnOf(e, us) && !(front & ownPawns) && (front & kingZoneOf(e, them))) {
      addWeight<traced>(e, score, us, wRookTowardKing);
      if (fileOf[enemyKing] == f) addWeight<traced>(e, score, us, wRookOnKingFile);
    }
    if (!(fileMask[f] & allPawnsOnBoard))
      addWeight<traced>(e, score, us, wRookOpenFile);
    else if (!(fileMask[f] & ownPawns))
      addWeight<traced>(e, score, us, wRookHalfOpenFile);
    if (relativeRank(us, s) >= 7 && (relativeRank(us, enemyKing) == 8 || (rankMask[rankOf[s]] & enemyPawns)))
      addWeight<traced>(e, score, us, wRookSeventh);
  }

  // Queens.
  for (Bitboard b = pieceSet(p, us, queen); b; b = clearFirst(b)) {
    const Square s = firstSquare(b);
    addWeight<traced>(e, score, us, wQueenTable + boardEntry(us, s));
    const Bitboard m = (rookAttacks(p, s) | bishopAttacks(p, s)) & ~sidePieces(p, us);
    addWeight<traced>(e, score, us, wQueenMobility, popCount(m));
    countKingAttacker<us>(e, s, m, queenAttackWeight);
    if ((rights & castleRightsOf(us)) && relativeRank(us, s) > 2) addWeight<traced>(e, score, us, wQueenSortie);
    if (relativeRank(us, s) >= 7 && relativeRank(us, enemyKing) == 8 &&
        (rankMask[rankOf[s]] & pieceSet(p, us, rook)))
      addWeight<traced>(e, score, us, wQueenSeventh);
  }
  addScore(e, us, score.mg, score.eg);
}

template <bool traced>
void evaluatePieces(EvalState& e, int ply) {
  const int rights = e.board->plyStack[ply].castleRights;
  e.attackWeight[white] = e.attackers[white] = e.attackWeight[black] = e.attackers[black] = 0;
  evaluatePiecesOf<white, traced>(e, rights);
  evaluatePiecesOf<black, traced>(e, rights);
}
template void evaluatePieces<false>(EvalState& e, int ply);
template void evaluatePieces<true>(EvalState& e, int ply);
