#include "board/movegen.h"

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/masks.h"
#include "board/plystate.h"

static const Bitboard rank3 = 0xFFull << 16;
static const Bitboard rank6 = 0xFFull << 40;
static const Bitboard lastRanks = 0xFFull | (0xFFull << 56);

// Appends a move to a row whose count is kept in count (a register while the
// row is filled; stored in slot 0 at the end), unless the row is full.
static inline void addMove(Move* row, Move& count, Move m) {
  if (count < (Move)maxMovesPerPly) row[++count] = m;
}

int pieceTypeOf(const Position& p, Side side, Square s) {
  const Bitboard b = squareMask[s];
  if (!(sidePieces(p, side) & b)) return 0;
  for (int type = pawn; type <= king; type++)
    if (pieceSet(p, side, type) & b) return type;
  return 0;
}

// Moves of one piece kind to the squares of targets (attack set computed per piece).
static inline void addPieceMoves(const Position& p, Move* row, Move& count, Side side, int type,
                                 Bitboard allowed) {
  const Side opponent = side ^ 1;
  for (Bitboard pieces = pieceSet(p, side, type); pieces; pieces = clearFirst(pieces)) {
    Square from = firstSquare(pieces);
    Bitboard targets;
    switch (type) {
      case knight: targets = knightAttacks[from]; break;
      case bishop: targets = bishopAttacks(p, from); break;
      case rook: targets = rookAttacks(p, from); break;
      case queen: targets = rookAttacks(p, from) | bishopAttacks(p, from); break;
      default: targets = kingAttacks[from]; break;
    }
    targets &= allowed;
    for (; targets; targets = clearFirst(targets)) {
      Square to = firstSquare(targets);
      int captured = pieceTypeOf(p, opponent, to);
      Move m = makeMoveWord(from, to, type, captured, 0);
      if (captured) m |= captureFlag;
      addMove(row, count, m);
    }
  }
}

// The king's moves from the square recorded in the ply's record.
static inline void addKingMoves(const Board& b, Move* row, Move& count, Side side, int ply,
                                Bitboard allowed) {
  const Position& p = b.position;
  const Side opponent = side ^ 1;
  Square from = side == white ? b.plyStack[ply].whiteKingSquare : b.plyStack[ply].blackKingSquare;
  if (!(pieceSet(p, side, king) & squareMask[from])) return;
  for (Bitboard targets = kingAttacks[from] & allowed; targets; targets = clearFirst(targets)) {
    Square to = firstSquare(targets);
    int captured = pieceTypeOf(p, opponent, to);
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
static void addPawnPushes(const Position& p, Move* row, Move& count, Side side, PromotionSet promotions) {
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
static void addPawnCaptures(const Position& p, Move* row, Move& count, Side side, Bitboard targets,
                            Bitboard epTarget, PromotionSet promotions, bool nonPromotions) {
  const Side opponent = side ^ 1;
  const Bitboard pawns = pieceSet(p, side, pawn);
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
        int captured = pieceTypeOf(p, opponent, to);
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

static void addCastling(const Board& b, Move* row, Move& count, Side side, int ply) {
  const Position& p = b.position;
  const int rights = b.plyStack[ply].castleRights;
  if (side == white) {
    if (!(rights & 3)) return;
    if ((rights & 1) && !(p.occupied & whiteShortPath) && !attackedByBlack(p, 4) &&
        (p.whiteRooks & squareMask[7]) && !attackedByBlack(p, 5))
      addMove(row, count, whiteShortCastle);
    if ((rights & 2) && !(p.occupied & whiteLongPath) && !attackedByBlack(p, 4) &&
        (p.whiteRooks & squareMask[0]) && !attackedByBlack(p, 3))
      addMove(row, count, whiteLongCastle);
  } else {
    if (!(rights & 12)) return;
    if ((rights & 4) && !(p.occupied & blackShortPath) && !attackedByWhite(p, 60) &&
        (p.blackRooks & squareMask[63]) && !attackedByWhite(p, 61))
      addMove(row, count, blackShortCastle);
    if ((rights & 8) && !(p.occupied & blackLongPath) && !attackedByWhite(p, 60) &&
        (p.blackRooks & squareMask[56]) && !attackedByWhite(p, 59))
      addMove(row, count, blackLongCastle);
  }
}

static inline Bitboard epTargetOf(const Board& b, int ply) {
  int ep = b.plyStack[ply].epSquare;
  return ep > 0 && ep < 64 ? squareMask[ep] : 0;
}

void generateAllMoves(Board& b, Side side, int ply) {
  const Position& p = b.position;
  Move* row = b.moveList[ply];
  Move count = 0;
  const Bitboard notOwn = ~sidePieces(p, side);
  addPieceMoves(p, row, count, side, knight, notOwn);
  addPieceMoves(p, row, count, side, bishop, notOwn);
  addPieceMoves(p, row, count, side, rook, notOwn);
  addPieceMoves(p, row, count, side, queen, notOwn);
  addKingMoves(b, row, count, side, ply, notOwn);
  addPawnPushes(p, row, count, side, allPromotions);
  addPawnCaptures(p, row, count, side, sidePieces(p, side ^ 1), epTargetOf(b, ply), allPromotions, true);
  addCastling(b, row, count, side, ply);
  row[0] = count;
}

void generateQuietMoves(Board& b, Side side, int ply) {
  const Position& p = b.position;
  Move* row = b.moveList[ply];
  Move count = 0;
  const Bitboard empty = ~p.occupied;
  addPieceMoves(p, row, count, side, knight, empty);
  addPieceMoves(p, row, count, side, bishop, empty);
  addPieceMoves(p, row, count, side, rook, empty);
  addPieceMoves(p, row, count, side, queen, empty);
  addKingMoves(b, row, count, side, ply, empty);
  addPawnPushes(p, row, count, side, underPromotions);
  addPawnCaptures(p, row, count, side, sidePieces(p, side ^ 1) & lastRanks, 0, underPromotions, false);
  addCastling(b, row, count, side, ply);
  row[0] = count;
}

void generateCaptures(Board& b, Side side, int ply, Bitboard whiteTargets, Bitboard blackTargets) {
  const Position& p = b.position;
  Move* row = b.tacticalList[ply];
  Move count = 0;
  const Bitboard targets = (side == white ? blackTargets : whiteTargets) & sidePieces(p, side ^ 1);
  addPieceMoves(p, row, count, side, knight, targets);
  addPieceMoves(p, row, count, side, bishop, targets);
  addPieceMoves(p, row, count, side, rook, targets);
  addPieceMoves(p, row, count, side, queen, targets);
  addKingMoves(b, row, count, side, ply, targets);
  // Queen push-promotions.
  Bitboard promoting = side == white ? ((p.whitePawns << 8) & ~p.occupied & (0xFFull << 56))
                                     : ((p.blackPawns >> 8) & ~p.occupied & 0xFFull);
  for (; promoting; promoting = clearFirst(promoting)) {
    Square to = firstSquare(promoting);
    Square from = side == white ? to - 8 : to + 8;
    addMove(row, count, makeMoveWord(from, to, pawn, 0, queen) | promotionFlag);
  }
  addPawnCaptures(p, row, count, side, targets, epTargetOf(b, ply), queenPromotion, true);
  row[0] = count;
}
