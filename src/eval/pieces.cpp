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

static bool bearsOnBlackKing(Square s, Bitboard attacks) {
  return (attacks & blackKingZone) || kingDistance[s][blackKingSq] < kingAttackDistance;
}
static bool bearsOnWhiteKing(Square s, Bitboard attacks) {
  return (attacks & whiteKingZone) || kingDistance[s][whiteKingSq] < kingAttackDistance;
}

void evaluatePieces(int ply) {
  const Position& p = position;
  const int rights = plyStack[ply].castleRights;
  const Bitboard whitePawnCover = ((p.whitePawns & notFileA) << 7) | ((p.whitePawns & notFileH) << 9);
  const Bitboard blackPawnCover = ((p.blackPawns & notFileA) >> 9) | ((p.blackPawns & notFileH) >> 7);
  whiteAttackWeight = whiteAttackers = blackAttackWeight = blackAttackers = 0;

  // 1. Knights.
  const bool blackPassersBothWings =
      (blackPassedFiles & queensidePassedBits) && (blackPassedFiles & kingsidePassedBits);
  for (Bitboard b = p.whiteKnights; b; b = clearFirst(b)) {
    const Square s = firstSquare(b);
    mgScore += pstKnightMg[s];
    egScore += pstKnightEg[s];
    const Bitboard m = knightAttacks[s] & ~p.whitePawns;
    const int n = popCount(m & ~blackPawnCover);
    mgScore += knightMobility * n;
    egScore += knightMobility * n;
    if (bearsOnBlackKing(s, m)) {
      whiteAttackWeight += knightWeight;
      whiteAttackers++;
    }
    if (blackPassersBothWings) egScore -= knightWingPassersPenaltyEg;
    mgScore += popCount(blackPawnAttacks[s] & p.whitePawns) * knightOutpostBonus[s];
  }
  const bool whitePassersBothWings =
      (whitePassedFiles & queensidePassedBits) && (whitePassedFiles & kingsidePassedBits);
  for (Bitboard b = p.blackKnights; b; b = clearFirst(b)) {
    const Square s = firstSquare(b);
    mgScore -= pstKnightMg[63 - s];
    egScore -= pstKnightEg[63 - s];
    const Bitboard m = knightAttacks[s] & ~p.blackPawns;
    const int n = popCount(m & ~whitePawnCover);
    mgScore -= knightMobility * n;
    egScore -= knightMobility * n;
    if (bearsOnWhiteKing(s, m)) {
      blackAttackWeight += knightWeight;
      blackAttackers++;
    }
    if (whitePassersBothWings) egScore += knightWingPassersPenaltyEg;
    mgScore -= popCount(whitePawnAttacks[s] & p.blackPawns) * knightOutpostBonus[63 - s];
  }

  // 2. Bishops.
  int whiteBishopCount = 0, blackBishopCount = 0;
  for (Bitboard b = p.whiteBishops; b; b = clearFirst(b)) {
    const Square s = firstSquare(b);
    whiteBishopCount++;
    mgScore += pstBishopMg[s];
    egScore += pstBishopEg[s];
    const Bitboard m = bishopAttacks(s) & ~p.whitePawns;
    const int n = popCount(m);
    mgScore += bishopMobility * n;
    egScore += bishopMobility * n;
    if (bearsOnBlackKing(s, m)) {
      whiteAttackWeight += bishopWeight;
      whiteAttackers++;
    }
  }
  for (Bitboard b = p.blackBishops; b; b = clearFirst(b)) {
    const Square s = firstSquare(b);
    blackBishopCount++;
    mgScore -= pstBishopMg[63 - s];
    egScore -= pstBishopEg[63 - s];
    const Bitboard m = bishopAttacks(s) & ~p.blackPawns;
    const int n = popCount(m);
    mgScore -= bishopMobility * n;
    egScore -= bishopMobility * n;
    if (bearsOnWhiteKing(s, m)) {
      blackAttackWeight += bishopWeight;
      blackAttackers++;
    }
  }

  // 3. Bishop pair and bad bishop.
  if (whiteBishopCount == 2) {
    mgScore += bishopPairMg;
    egScore += bishopPairEg;
  } else if (whiteBishopCount == 1) {
    const Bitboard colour = (p.whiteBishops & darkSquares) ? darkSquares : lightSquares;
    const int k = popCount(p.whitePawns & colour);
    egScore -= badBishopEg * k;
    mgScore -= badBishopMg * k;
  }
  if (blackBishopCount == 2) {
    mgScore -= bishopPairMg;
    egScore -= bishopPairEg;
  } else if (blackBishopCount == 1) {
    const Bitboard colour = (p.blackBishops & darkSquares) ? darkSquares : lightSquares;
    const int k = popCount(p.blackPawns & colour);
    egScore += badBishopEg * k;
    mgScore += badBishopMg * k;
  }

  // 4. Rooks.
  const Bitboard allPawnsOnBoard = p.whitePawns | p.blackPawns;
  for (Bitboard b = p.whiteRooks; b; b = clearFirst(b)) {
    const Square s = firstSquare(b);
    const int f = fileOf[s];
    mgScore += pstRookMg[s];
    const Bitboard m = rookAttacks(s) & ~(p.whitePawns | p.whiteKnights | p.whiteBishops);
    const int n = popCount(m);
    mgScore += rookMobilityMg * n;
    egScore += rookMobilityEg * n;
    if (bearsOnBlackKing(s, m)) {
      whiteAttackWeight += rookWeight;
      whiteAttackers++;
    }
    if (whiteAttackOn && !(whiteFrontSquares[s] & p.whitePawns) && (whiteFrontSquares[s] & blackKingZone)) {
      mgScore += rookKingFileMg;
      if (fileOf[blackKingSq] == f) mgScore += rookKingFileExtraMg;
    }
    if (!(fileMask[f] & allPawnsOnBoard)) {
      mgScore += rookOpenFile;
      egScore += rookOpenFile;
    } else if (!(fileMask[f] & p.whitePawns)) {
      mgScore += rookHalfOpenFile;
      egScore += rookHalfOpenFile;
    }
    if (rankNumber[s] >= 7 && (rankNumber[blackKingSq] == 8 || (rankMask[rankOf[s]] & p.blackPawns))) {
      mgScore += rookSeventhMg;
      egScore += rookSeventhEg;
    }
  }
  for (Bitboard b = p.blackRooks; b; b = clearFirst(b)) {
    const Square s = firstSquare(b);
    const int f = fileOf[s];
    mgScore -= pstRookMg[63 - s];
    const Bitboard m = rookAttacks(s) & ~(p.blackPawns | p.blackKnights | p.blackBishops);
    const int n = popCount(m);
    mgScore -= rookMobilityMg * n;
    egScore -= rookMobilityEg * n;
    if (bearsOnWhiteKing(s, m)) {
      blackAttackWeight += rookWeight;
      blackAttackers++;
    }
    if (blackAttackOn && !(blackFrontSquares[s] & p.blackPawns) && (blackFrontSquares[s] & whiteKingZone)) {
      mgScore -= rookKingFileMg;
      if (fileOf[whiteKingSq] == f) mgScore -= rookKingFileExtraMg;
    }
    if (!(fileMask[f] & allPawnsOnBoard)) {
      mgScore -= rookOpenFile;
      egScore -= rookOpenFile;
    } else if (!(fileMask[f] & p.blackPawns)) {
      mgScore -= rookHalfOpenFile;
      egScore -= rookHalfOpenFile;
    }
    if (rankNumber[s] <= 2 && (rankNumber[whiteKingSq] == 1 || (rankMask[rankOf[s]] & p.whitePawns))) {
      mgScore -= rookSeventhMg;
      egScore -= rookSeventhEg;
    }
  }

  // 5. Queens.
  for (Bitboard b = p.whiteQueens; b; b = clearFirst(b)) {
    const Square s = firstSquare(b);
    mgScore += pstQueenMg[s];
    egScore += pstQueenEg[s];
    const Bitboard m = (rookAttacks(s) | bishopAttacks(s)) & ~p.whitePieces;
    const int n = popCount(m);
    mgScore += queenMobility * n;
    egScore += queenMobility * n;
    if (bearsOnBlackKing(s, m)) {
      whiteAttackWeight += queenWeight;
      whiteAttackers++;
    }
    if ((rights & 3) && rankNumber[s] > 2) mgScore -= queenSortieMg;
    if (rankNumber[s] >= 7 && rankNumber[blackKingSq] == 8 && (rankMask[rankOf[s]] & p.whiteRooks)) {
      mgScore += queenSeventhMg;
      egScore += queenSeventhEg;
    }
  }
  for (Bitboard b = p.blackQueens; b; b = clearFirst(b)) {
    const Square s = firstSquare(b);
    mgScore -= pstQueenMg[63 - s];
    egScore -= pstQueenEg[63 - s];
    const Bitboard m = (rookAttacks(s) | bishopAttacks(s)) & ~p.blackPieces;
    const int n = popCount(m);
    mgScore -= queenMobility * n;
    egScore -= queenMobility * n;
    if (bearsOnWhiteKing(s, m)) {
      blackAttackWeight += queenWeight;
      blackAttackers++;
    }
    if ((rights & 12) && rankNumber[s] < 7) mgScore += queenSortieMg;
    if (rankNumber[s] <= 2 && rankNumber[whiteKingSq] == 1 && (rankMask[rankOf[s]] & p.blackRooks)) {
      mgScore -= queenSeventhMg;
      egScore -= queenSeventhEg;
    }
  }
}
