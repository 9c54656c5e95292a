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

static bool bearsOnBlackKing(EvalState& e, Square s, Bitboard attacks) {
  return (attacks & e.blackKingZone) || kingDistance[s][e.blackKingSq] < kingAttackDistance;
}
static bool bearsOnWhiteKing(EvalState& e, Square s, Bitboard attacks) {
  return (attacks & e.whiteKingZone) || kingDistance[s][e.whiteKingSq] < kingAttackDistance;
}

void evaluatePieces(EvalState& e, int ply) {
  const Position& p = e.board->position;
  const int rights = e.board->plyStack[ply].castleRights;
  const Bitboard whitePawnCover = ((p.whitePawns & notFileA) << 7) | ((p.whitePawns & notFileH) << 9);
  const Bitboard blackPawnCover = ((p.blackPawns & notFileA) >> 9) | ((p.blackPawns & notFileH) >> 7);
  e.whiteAttackWeight = e.whiteAttackers = e.blackAttackWeight = e.blackAttackers = 0;

  // 1. Knights.
  const bool blackPassersBothWings =
      (e.blackPassedFiles & queensidePassedBits) && (e.blackPassedFiles & kingsidePassedBits);
  for (Bitboard b = p.whiteKnights; b; b = clearFirst(b)) {
    const Square s = firstSquare(b);
    e.mgScore += pstKnightMg[s];
    e.egScore += pstKnightEg[s];
    const Bitboard m = knightAttacks[s] & ~p.whitePawns;
    const int n = popCount(m & ~blackPawnCover);
    e.mgScore += knightMobility * n;
    e.egScore += knightMobility * n;
    if (bearsOnBlackKing(e, s, m)) {
      e.whiteAttackWeight += knightWeight;
      e.whiteAttackers++;
    }
    if (blackPassersBothWings) e.egScore -= knightWingPassersPenaltyEg;
    e.mgScore += popCount(blackPawnAttacks[s] & p.whitePawns) * knightOutpostBonus[s];
  }
  const bool whitePassersBothWings =
      (e.whitePassedFiles & queensidePassedBits) && (e.whitePassedFiles & kingsidePassedBits);
  for (Bitboard b = p.blackKnights; b; b = clearFirst(b)) {
    const Square s = firstSquare(b);
    e.mgScore -= pstKnightMg[63 - s];
    e.egScore -= pstKnightEg[63 - s];
    const Bitboard m = knightAttacks[s] & ~p.blackPawns;
    const int n = popCount(m & ~whitePawnCover);
    e.mgScore -= knightMobility * n;
    e.egScore -= knightMobility * n;
    if (bearsOnWhiteKing(e, s, m)) {
      e.blackAttackWeight += knightWeight;
      e.blackAttackers++;
    }
    if (whitePassersBothWings) e.egScore += knightWingPassersPenaltyEg;
    e.mgScore -= popCount(whitePawnAttacks[s] & p.blackPawns) * knightOutpostBonus[63 - s];
  }

  // 2. Bishops.
  int whiteBishopCount = 0, blackBishopCount = 0;
  for (Bitboard b = p.whiteBishops; b; b = clearFirst(b)) {
    const Square s = firstSquare(b);
    whiteBishopCount++;
    e.mgScore += pstBishopMg[s];
    e.egScore += pstBishopEg[s];
    const Bitboard m = bishopAttacks(p, s) & ~p.whitePawns;
    const int n = popCount(m);
    e.mgScore += bishopMobility * n;
    e.egScore += bishopMobility * n;
    if (bearsOnBlackKing(e, s, m)) {
      e.whiteAttackWeight += bishopWeight;
      e.whiteAttackers++;
    }
  }
  for (Bitboard b = p.blackBishops; b; b = clearFirst(b)) {
    const Square s = firstSquare(b);
    blackBishopCount++;
    e.mgScore -= pstBishopMg[63 - s];
    e.egScore -= pstBishopEg[63 - s];
    const Bitboard m = bishopAttacks(p, s) & ~p.blackPawns;
    const int n = popCount(m);
    e.mgScore -= bishopMobility * n;
    e.egScore -= bishopMobility * n;
    if (bearsOnWhiteKing(e, s, m)) {
      e.blackAttackWeight += bishopWeight;
      e.blackAttackers++;
    }
  }

  // 3. Bishop pair and bad bishop.
  if (whiteBishopCount == 2) {
    e.mgScore += bishopPairMg;
    e.egScore += bishopPairEg;
  } else if (whiteBishopCount == 1) {
    const Bitboard colour = (p.whiteBishops & darkSquares) ? darkSquares : lightSquares;
    const int k = popCount(p.whitePawns & colour);
    e.egScore -= badBishopEg * k;
    e.mgScore -= badBishopMg * k;
  }
  if (blackBishopCount == 2) {
    e.mgScore -= bishopPairMg;
    e.egScore -= bishopPairEg;
  } else if (blackBishopCount == 1) {
    const Bitboard colour = (p.blackBishops & darkSquares) ? darkSquares : lightSquares;
    const int k = popCount(p.blackPawns & colour);
    e.egScore += badBishopEg * k;
    e.mgScore += badBishopMg * k;
  }

  // 4. Rooks.
  const Bitboard allPawnsOnBoard = p.whitePawns | p.blackPawns;
  for (Bitboard b = p.whiteRooks; b; b = clearFirst(b)) {
    const Square s = firstSquare(b);
    const int f = fileOf[s];
    e.mgScore += pstRookMg[s];
    const Bitboard m = rookAttacks(p, s) & ~(p.whitePawns | p.whiteKnights | p.whiteBishops);
    const int n = popCount(m);
    e.mgScore += rookMobilityMg * n;
    e.egScore += rookMobilityEg * n;
    if (bearsOnBlackKing(e, s, m)) {
      e.whiteAttackWeight += rookWeight;
      e.whiteAttackers++;
    }
    if (e.whiteAttackOn && !(whiteFrontSquares[s] & p.whitePawns) && (whiteFrontSquares[s] & e.blackKingZone)) {
      e.mgScore += rookKingFileMg;
      if (fileOf[e.blackKingSq] == f) e.mgScore += rookKingFileExtraMg;
    }
    if (!(fileMask[f] & allPawnsOnBoard)) {
      e.mgScore += rookOpenFile;
      e.egScore += rookOpenFile;
    } else if (!(fileMask[f] & p.whitePawns)) {
      e.mgScore += rookHalfOpenFile;
      e.egScore += rookHalfOpenFile;
    }
    if (rankNumber[s] >= 7 && (rankNumber[e.blackKingSq] == 8 || (rankMask[rankOf[s]] & p.blackPawns))) {
      e.mgScore += rookSeventhMg;
      e.egScore += rookSeventhEg;
    }
  }
  for (Bitboard b = p.blackRooks; b; b = clearFirst(b)) {
    const Square s = firstSquare(b);
    const int f = fileOf[s];
    e.mgScore -= pstRookMg[63 - s];
    const Bitboard m = rookAttacks(p, s) & ~(p.blackPawns | p.blackKnights | p.blackBishops);
    const int n = popCount(m);
    e.mgScore -= rookMobilityMg * n;
    e.egScore -= rookMobilityEg * n;
    if (bearsOnWhiteKing(e, s, m)) {
      e.blackAttackWeight += rookWeight;
      e.blackAttackers++;
    }
    if (e.blackAttackOn && !(blackFrontSquares[s] & p.blackPawns) && (blackFrontSquares[s] & e.whiteKingZone)) {
      e.mgScore -= rookKingFileMg;
      if (fileOf[e.whiteKingSq] == f) e.mgScore -= rookKingFileExtraMg;
    }
    if (!(fileMask[f] & allPawnsOnBoard)) {
      e.mgScore -= rookOpenFile;
      e.egScore -= rookOpenFile;
    } else if (!(fileMask[f] & p.blackPawns)) {
      e.mgScore -= rookHalfOpenFile;
      e.egScore -= rookHalfOpenFile;
    }
    if (rankNumber[s] <= 2 && (rankNumber[e.whiteKingSq] == 1 || (rankMask[rankOf[s]] & p.whitePawns))) {
      e.mgScore -= rookSeventhMg;
      e.egScore -= rookSeventhEg;
    }
  }

  // 5. Queens.
  for (Bitboard b = p.whiteQueens; b; b = clearFirst(b)) {
    const Square s = firstSquare(b);
    e.mgScore += pstQueenMg[s];
    e.egScore += pstQueenEg[s];
    const Bitboard m = (rookAttacks(p, s) | bishopAttacks(p, s)) & ~p.whitePieces;
    const int n = popCount(m);
    e.mgScore += queenMobility * n;
    e.egScore += queenMobility * n;
    if (bearsOnBlackKing(e, s, m)) {
      e.whiteAttackWeight += queenWeight;
      e.whiteAttackers++;
    }
    if ((rights & 3) && rankNumber[s] > 2) e.mgScore -= queenSortieMg;
    if (rankNumber[s] >= 7 && rankNumber[e.blackKingSq] == 8 && (rankMask[rankOf[s]] & p.whiteRooks)) {
      e.mgScore += queenSeventhMg;
      e.egScore += queenSeventhEg;
    }
  }
  for (Bitboard b = p.blackQueens; b; b = clearFirst(b)) {
    const Square s = firstSquare(b);
    e.mgScore -= pstQueenMg[63 - s];
    e.egScore -= pstQueenEg[63 - s];
    const Bitboard m = (rookAttacks(p, s) | bishopAttacks(p, s)) & ~p.blackPieces;
    const int n = popCount(m);
    e.mgScore -= queenMobility * n;
    e.egScore -= queenMobility * n;
    if (bearsOnWhiteKing(e, s, m)) {
      e.blackAttackWeight += queenWeight;
      e.blackAttackers++;
    }
    if ((rights & 12) && rankNumber[s] < 7) e.mgScore += queenSortieMg;
    if (rankNumber[s] <= 2 && rankNumber[e.whiteKingSq] == 1 && (rankMask[rankOf[s]] & p.blackRooks)) {
      e.mgScore -= queenSeventhMg;
      e.egScore -= queenSeventhEg;
    }
  }
}
