#include "eval/pieces.h"

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/masks.h"
#include "board/plystate.h"
#include "eval/evalstate.h"
#include "eval/evaltables.h"
#include "eval/pstables.h"

static const int knightMobility = 4;
static const int knightWingPassersPenaltyEg = 20;   // enemy passers on both wings
static const int bishopMobility = 5;
static const int bishopPairMg = 35;
static const int bishopPairEg = 50;
static const int badBishopMg = 2;                    // per own pawn on the bishop's colour
static const int badBishopEg = 5;
static const int rookMobilityMg = 2;
static const int rookMobilityEg = 4;
static const int rookKingFileMg = 10;                // own-pawn-free file aimed at the king zone
static const int rookKingFileExtraMg = 20;           // ... and at the king's own file
static const int rookOpenFile = 20;
static const int rookHalfOpenFile = 10;
static const int rookSeventhMg = 20;
static const int rookSeventhEg = 40;
static const int queenMobility = 1;
static const int queenSortieMg = 25;
static const int queenSeventhMg = 15;
static const int queenSeventhEg = 30;
static const int kingAttackDistance = 4;             // a piece nearer than this bears on the king
static const int knightWeight = 1, bishopWeight = 1, rookWeight = 2, queenWeight = 4;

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
template <Side us>
static void evaluatePiecesOf(EvalState& e, int rights) {
  const Side them = us ^ 1;
  const Position& p = e.board->position;
  const Bitboard ownPawns = pieceSet(p, us, pawn), enemyPawns = pieceSet(p, them, pawn);
  const Bitboard enemyPawnCover = pawnAttackSet(them, enemyPawns);
  const Square enemyKing = kingSquareOf(e, them);
  int mg = 0, eg = 0;

  // Knights.
  const int enemyPassed = passedFilesOf(e, them);
  const bool enemyPassersBothWings = (enemyPassed & queensidePassedBits) && (enemyPassed & kingsidePassedBits);
  for (Bitboard b = pieceSet(p, us, knight); b; b = clearFirst(b)) {
    const Square s = firstSquare(b);
    mg += pstKnightMg[pstSquare(us, s)];
    eg += pstKnightEg[pstSquare(us, s)];
    const Bitboard m = knightAttacks[s] & ~ownPawns;
    const int n = popCount(m & ~enemyPawnCover);
    mg += knightMobility * n;
    eg += knightMobility * n;
    countKingAttacker<us>(e, s, m, knightWeight);
    if (enemyPassersBothWings) eg -= knightWingPassersPenaltyEg;
    mg += popCount(pawnAttacksFrom(them, s) & ownPawns) * knightOutpostBonus[pstSquare(us, s)];
  }

  // Bishops.
  int bishopCount = 0;
  for (Bitboard b = pieceSet(p, us, bishop); b; b = clearFirst(b)) {
    const Square s = firstSquare(b);
    bishopCount++;
    mg += pstBishopMg[pstSquare(us, s)];
    eg += pstBishopEg[pstSquare(us, s)];
    const Bitboard m = bishopAttacks(p, s) & ~ownPawns;
    const int n = popCount(m);
    mg += bishopMobility * n;
    eg += bishopMobility * n;
    countKingAttacker<us>(e, s, m, bishopWeight);
  }

  // Bishop pair and bad bishop.
  if (bishopCount == 2) {
    mg += bishopPairMg;
    eg += bishopPairEg;
  } else if (bishopCount == 1) {
    const Bitboard colour = (pieceSet(p, us, bishop) & darkSquares) ? darkSquares : lightSquares;
    const int k = popCount(ownPawns & colour);
    eg -= badBishopEg * k;
    mg -= badBishopMg * k;
  }

  // Rooks.
  const Bitboard allPawnsOnBoard = ownPawns | enemyPawns;
  const Bitboard rookBlockers = ownPawns | pieceSet(p, us, knight) | pieceSet(p, us, bishop);
  for (Bitboard b = pieceSet(p, us, rook); b; b = clearFirst(b)) {
    const Square s = firstSquare(b);
    const int f = fileOf[s];
    mg += pstRookMg[pstSquare(us, s)];
    const Bitboard m = rookAttacks(p, s) & ~rookBlockers;
    const int n = popCount(m);
    mg += rookMobilityMg * n;
    eg += rookMobilityEg * n;
    countKingAttacker<us>(e, s, m, rookWeight);
    const Bitboard front = frontSquares(us, s);
    if (attackOnOf(e, us) && !(front & ownPawns) && (front & kingZoneOf(e, them))) {
      mg += rookKingFileMg;
      if (fileOf[enemyKing] == f) mg += rookKingFileExtraMg;
    }
    if (!(fileMask[f] & allPawnsOnBoard)) {
      mg += rookOpenFile;
      eg += rookOpenFile;
    } else if (!(fileMask[f] & ownPawns)) {
      mg += rookHalfOpenFile;
      eg += rookHalfOpenFile;
    }
    if (relativeRank(us, s) >= 7 && (relativeRank(us, enemyKing) == 8 || (rankMask[rankOf[s]] & enemyPawns))) {
      mg += rookSeventhMg;
      eg += rookSeventhEg;
    }
  }

  // Queens.
  for (Bitboard b = pieceSet(p, us, queen); b; b = clearFirst(b)) {
    const Square s = firstSquare(b);
    mg += pstQueenMg[pstSquare(us, s)];
    eg += pstQueenEg[pstSquare(us, s)];
    const Bitboard m = (rookAttacks(p, s) | bishopAttacks(p, s)) & ~sidePieces(p, us);
    const int n = popCount(m);
    mg += queenMobility * n;
    eg += queenMobility * n;
    countKingAttacker<us>(e, s, m, queenWeight);
    if ((rights & castleRightsOf(us)) && relativeRank(us, s) > 2) mg -= queenSortieMg;
    if (relativeRank(us, s) >= 7 && relativeRank(us, enemyKing) == 8 &&
        (rankMask[rankOf[s]] & pieceSet(p, us, rook))) {
      mg += queenSeventhMg;
      eg += queenSeventhEg;
    }
  }
  addScore(e, us, mg, eg);
}

void evaluatePieces(EvalState& e, int ply) {
  const int rights = e.board->plyStack[ply].castleRights;
  e.attackWeight[white] = e.attackers[white] = e.attackWeight[black] = e.attackers[black] = 0;
  evaluatePiecesOf<white>(e, rights);
  evaluatePiecesOf<black>(e, rights);
}
