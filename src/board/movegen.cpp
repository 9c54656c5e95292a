#include "board/movegen.h"

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/masks.h"
#include "board/plystate.h"

Move moveList[moveListPlies][moveRowSize];
int moveScore[moveListPlies][moveRowSize];
Move tacticalList[moveListPlies][moveRowSize];
int tacticalScore[moveListPlies][moveRowSize];

static const Bitboard rank3 = 0xFFull << 16;
static const Bitboard rank6 = 0xFFull << 40;
static const Bitboard lastRanks = 0xFFull | (0xFFull << 56);

// Appends a move to a row whose count is kept in count (a register while the
// row is filled; stored in slot 0 at the end), unless the row is full.
static inline void addMove(Move* row, Move& count, Move m) {
  if (count < (Move)maxMovesPerPly) row[++count] = m;
}

int pieceTypeOf(Side side, Square s) {
  const Bitboard b = squareMask[s];
  if (!(*sidePieces[side] & b)) return 0;
  for (int type = pawn; type <= king; type++)
    if (*pieceSet[side][type] & b) return type;
  return 0;
}

// Moves of one piece kind to the squares of targets (attack set computed per piece).
static inline void addPieceMoves(Move* row, Move& count, Side side, int type, Bitboard allowed) {
  const Side opponent = side ^ 1;
  for (Bitboard pieces = *pieceSet[side][type]; pieces; pieces = clearFirst(pieces)) {
    Square from = firstSquare(pieces);
    Bitboard targets;
    switch (type) {
      case knight: targets = knightAttacks[from]; break;
      case bishop: targets = bishopAttacks(from); break;
      case rook: targets = rookAttacks(from); break;
      case queen: targets = rookAttacks(from) | bishopAttacks(from); break;
      default: targets = kingAttacks[from]; break;
    }
    targets &= allowed;
    for (; targets; targets = clearFirst(targets)) {
      Square to = firstSquare(targets);
      int captured = pieceTypeOf(opponent, to);
      Move m = makeMoveWord(from, to, type, captured, 0);
      if (captured) m |= captureFlag;
      addMove(row, count, m);
    }
  }
}

// The king's moves from the square recorded in the ply's record.
static inline void addKingMoves(Move* row, Move& count, Side side, int ply, Bitboard allowed) {
  const Side opponent = side ^ 1;
  Square from = side == white ? plyStack[ply].whiteKingSquare : plyStack[ply].blackKingSquare;
  if (!(*pieceSet[side][king] & squareMask[from])) return;
  for (Bitboard targets = kingAttacks[from] & allowed; targets; targets = clearFirst(targets)) {
    Square to = firstSquare(targets);
    int captured = pieceTypeOf(opponent, to);
    Move m = makeMoveWord(from, to, king, captured, 0);
    if (captured) m |= captureFlag;
    addMove(row, count, m);
  }
}

// Promotion words of one pawn move in the order queen, knight, rook, bishop,
// or only the under-promotions, or only the queen.
enum PromotionSet { allPromotions, underPromotions, queenPromotion };
static inline void addPromotions(Move* row, Move& count, Move base, PromotionSet which) {
  static const int allOrder[4] = {queen, knight, rook, bishop};
  int first = which == underPromotions ? 1 : 0;
  int last = which == queenPromotion ? 1 : 4;
  for (int i = first; i < last; i++)
    addMove(row, count, base | promotionFlag | ((Move)allOrder[i] << 24));
}

// Pawn pushes: single pushes in target order, then double pushes.
static void addPawnPushes(Move* row, Move& count, Side side, PromotionSet promotions) {
  const Position& p = position;
  const Bitboard empty = ~p.occupied;
  Bitboard singles, doubles;
  int step;
  if (side == white) {
    singles = (p.whitePawns << 8) & empty;
    doubles = ((singles & rank3) << 8) & empty;
    step = 8;
  } else {
    singles = (p.blackPawns >> 8) & empty;
    doubles = ((singles & rank6) >> 8) & empty;
    step = -8;
  }
  for (; singles; singles = clearFirst(singles)) {
    Square to = firstSquare(singles);
    Move m = makeMoveWord(to - step, to, pawn, 0, 0);
    if (squareMask[to] & lastRanks)
      addPromotions(row, count, m, promotions);
    else
      addMove(row, count, m);
  }
  for (; doubles; doubles = clearFirst(doubles)) {
    Square to = firstSquare(doubles);
    addMove(row, count, makeMoveWord(to - 2 * step, to, pawn, 0, 0));
  }
}

// Pawn captures onto targets (plus en passant when epTarget is set), lower-file
// pass then higher-file pass. Promotions as asked; nonPromotions false keeps only
// the captures that promote.
static void addPawnCaptures(Move* row, Move& count, Side side, Bitboard targets, Bitboard epTarget,
                            PromotionSet promotions, bool nonPromotions) {
  const Side opponent = side ^ 1;
  const Bitboard pawns = *pieceSet[side][pawn];
  const Bitboard allTargets = targets | epTarget;
  for (int pass = 0; pass < 2; pass++) {
    Bitboard to_set;
    int delta;   // to - from
    if (side == white) {
      to_set = pass == 0 ? (pawns & notFileA) << 7 : (pawns & notFileH) << 9;
      delta = pass == 0 ? 7 : 9;
    } else {
      to_set = pass == 0 ? (pawns & notFileA) >> 9 : (pawns & notFileH) >> 7;
      delta = pass == 0 ? -9 : -7;
    }
    for (to_set &= allTargets; to_set; to_set = clearFirst(to_set)) {
      Square to = firstSquare(to_set);
      Square from = to - delta;
      if (squareMask[to] & targets) {
        int captured = pieceTypeOf(opponent, to);
        Move m = makeMoveWord(from, to, pawn, captured, 0) | captureFlag;
        if (squareMask[to] & lastRanks)
          addPromotions(row, count, m, promotions);
        else if (nonPromotions)
          addMove(row, count, m);
      } else if (nonPromotions) {
        addMove(row, count, makeMoveWord(from, to, pawn, pawn, 0) | captureFlag | enPassantFlag);
      }
    }
  }
}

static void addCastling(Move* row, Move& count, Side side, int ply) {
  const Position& p = position;
  const int rights = plyStack[ply].castleRights;
  if (side == white) {
    if (!(rights & 3)) return;
    if ((rights & 1) && !(p.occupied & whiteShortPath) && !attackedByBlack(4) &&
        (p.whiteRooks & squareMask[7]) && !attackedByBlack(5))
      addMove(row, count, whiteShortCastle);
    if ((rights & 2) && !(p.occupied & whiteLongPath) && !attackedByBlack(4) &&
        (p.whiteRooks & squareMask[0]) && !attackedByBlack(3))
      addMove(row, count, whiteLongCastle);
  } else {
    if (!(rights & 12)) return;
    if ((rights & 4) && !(p.occupied & blackShortPath) && !attackedByWhite(60) &&
        (p.blackRooks & squareMask[63]) && !attackedByWhite(61))
      addMove(row, count, blackShortCastle);
    if ((rights & 8) && !(p.occupied & blackLongPath) && !attackedByWhite(60) &&
        (p.blackRooks & squareMask[56]) && !attackedByWhite(59))
      addMove(row, count, blackLongCastle);
  }
}

static inline Bitboard epTargetOf(int ply) {
  int ep = plyStack[ply].epSquare;
  return ep > 0 && ep < 64 ? squareMask[ep] : 0;
}

void generateAllMoves(Side side, int ply) {
  Move* row = moveList[ply];
  Move count = 0;
  const Bitboard notOwn = ~*sidePieces[side];
  addPieceMoves(row, count, side, knight, notOwn);
  addPieceMoves(row, count, side, bishop, notOwn);
  addPieceMoves(row, count, side, rook, notOwn);
  addPieceMoves(row, count, side, queen, notOwn);
  addKingMoves(row, count, side, ply, notOwn);
  addPawnPushes(row, count, side, allPromotions);
  addPawnCaptures(row, count, side, *sidePieces[side ^ 1], epTargetOf(ply), allPromotions, true);
  addCastling(row, count, side, ply);
  row[0] = count;
}

void generateQuietMoves(Side side, int ply) {
  Move* row = moveList[ply];
  Move count = 0;
  const Bitboard empty = ~position.occupied;
  addPieceMoves(row, count, side, knight, empty);
  addPieceMoves(row, count, side, bishop, empty);
  addPieceMoves(row, count, side, rook, empty);
  addPieceMoves(row, count, side, queen, empty);
  addKingMoves(row, count, side, ply, empty);
  addPawnPushes(row, count, side, underPromotions);
  addPawnCaptures(row, count, side, *sidePieces[side ^ 1] & lastRanks, 0, underPromotions, false);
  addCastling(row, count, side, ply);
  row[0] = count;
}

void generateCaptures(Side side, int ply, Bitboard whiteTargets, Bitboard blackTargets) {
  Move* row = tacticalList[ply];
  Move count = 0;
  const Bitboard targets = (side == white ? blackTargets : whiteTargets) & *sidePieces[side ^ 1];
  addPieceMoves(row, count, side, knight, targets);
  addPieceMoves(row, count, side, bishop, targets);
  addPieceMoves(row, count, side, rook, targets);
  addPieceMoves(row, count, side, queen, targets);
  addKingMoves(row, count, side, ply, targets);
  // Queen push-promotions.
  const Position& p = position;
  Bitboard promoting = side == white ? ((p.whitePawns << 8) & ~p.occupied & (0xFFull << 56))
                                     : ((p.blackPawns >> 8) & ~p.occupied & 0xFFull);
  for (; promoting; promoting = clearFirst(promoting)) {
    Square to = firstSquare(promoting);
    Square from = side == white ? to - 8 : to + 8;
    addMove(row, count, makeMoveWord(from, to, pawn, 0, queen) | promotionFlag);
  }
  addPawnCaptures(row, count, side, targets, epTargetOf(ply), queenPromotion, true);
  row[0] = count;
}
