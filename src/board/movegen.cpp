#include "board/movegen.h"

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/castling.h"
#include "board/check.h"
#include "board/masks.h"
#include "board/plystate.h"

// Appends a move to a row whose count is kept in count (a register while the
// row is filled; stored in slot 0 at the end), unless the row is full.
static inline void addMove(Move* row, Move& count, Move m) {
  if (count < (Move)maxMovesPerPly) row[++count] = m;
}

int pieceTypeOf(const Position& p, Side side, Square s) {
  ASSERT(s >= 0 && s < 64);
  const Bitboard b = squareMask[s];
  if (!(sidePieces(p, side) & b)) return 0;
  for (int type = pawn; type <= king; type++)
    if (pieceSet(p, side, type) & b) return type;
  return 0;
}

// Moves of one piece kind to the squares of targets (attack set computed per piece).
static inline void addPieceMoves(const Position& p, Move* row, Move& count, Side side, int type,
                                 Bitboard allowed) {
  for (Bitboard pieces = pieceSet(p, side, type); pieces; pieces = clearFirst(pieces)) {
    Square from = firstSquare(pieces);
    for (Bitboard targets = pieceAttacks(p, type, from) & allowed; targets; targets = clearFirst(targets))
      addMove(row, count, plainMoveWord(p, side, from, firstSquare(targets), type));
  }
}

// The king's moves from the square recorded in the ply's record.
static inline void addKingMoves(const Board& b, Move* row, Move& count, Side side, int ply,
                                Bitboard allowed) {
  const Position& p = b.position;
  const Square from = kingSquareOf(b.plyStack[ply], side);
  if (!(pieceSet(p, side, king) & squareMask[from])) return;
  for (Bitboard targets = kingAttacks[from] & allowed; targets; targets = clearFirst(targets))
    addMove(row, count, plainMoveWord(p, side, from, firstSquare(targets), king));
}

// Promotion words of one pawn move in the order queen, knight, rook, bishop,
// or only the under-promotions, or only the queen.
enum PromotionSet { allPromotions, underPromotions, queenPromotion };
static inline void addPromotions(Move* row, Move& count, Move base, PromotionSet which) {
  int first = which == underPromotions ? 1 : 0;
  int last = which == queenPromotion ? 1 : 4;
  for (int i = first; i < last; i++)
    addMove(row, count, base | promotionFlag | ((Move)promotionOrder[i] << 24));
}

// Pawn pushes: single pushes in target order, then double pushes.
static void addPawnPushes(const Position& p, Move* row, Move& count, Side side, PromotionSet promotions) {
  const Bitboard empty = ~p.occupied;
  Bitboard singles = pawnSingleSteps(pieceSet(p, side, pawn), side, empty);
  Bitboard doubles = pawnDoubleSteps(singles, side, empty);
  const int step = side == white ? 8 : -8;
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
    int delta;   // to - from
    Bitboard to_set = pawnCaptureSquares(pawns, side, pass == 1, delta);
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

// Castling moves, the short one first.
static void addCastling(const Board& b, Move* row, Move& count, Side side, int ply) {
  const int rights = b.plyStack[ply].castleRights;
  if (!(rights & castleRightsOf(side))) return;
  for (int wing = shortWing; wing <= longWing; wing++)
    if (castlingAllowed(b.position, b.castling, rights, side, wing))
      addMove(row, count, b.castling.rules[side][wing].move);
}

static inline Bitboard epTargetOf(const Board& b, int ply) {
  int ep = b.plyStack[ply].epSquare;
  return ep > 0 && ep < 64 ? squareMask[ep] : 0;
}

// The moves of the full and the quiet generation, in their fixed order: pieces
// to pieceTargets, the king, pawn pushes, pawn captures of pawnTargets (en
// passant onto epTarget), castling.
static inline void addMovesInOrder(Board& b, Side side, int ply, Bitboard pieceTargets,
                                   Bitboard pawnTargets, Bitboard epTarget, PromotionSet promotions,
                                   bool nonPromotions) {
  const Position& p = b.position;
  Move* row = b.moveList[ply];
  Move count = 0;
  addPieceMoves(p, row, count, side, knight, pieceTargets);
  addPieceMoves(p, row, count, side, bishop, pieceTargets);
  addPieceMoves(p, row, count, side, rook, pieceTargets);
  addPieceMoves(p, row, count, side, queen, pieceTargets);
  addKingMoves(b, row, count, side, ply, pieceTargets);
  addPawnPushes(p, row, count, side, promotions);
  addPawnCaptures(p, row, count, side, pawnTargets, epTarget, promotions, nonPromotions);
  addCastling(b, row, count, side, ply);
  row[0] = count;
}

void generateAllMoves(Board& b, Side side, int ply) {
  ASSERT(generatorArguments(side, ply));
  const Position& p = b.position;
  addMovesInOrder(b, side, ply, ~sidePieces(p, side), sidePieces(p, side ^ 1), epTargetOf(b, ply), allPromotions,
                  true);
}

void generateQuietMoves(Board& b, Side side, int ply) {
  ASSERT(generatorArguments(side, ply));
  const Position& p = b.position;
  addMovesInOrder(b, side, ply, ~p.occupied, sidePieces(p, side ^ 1) & lastRanks, 0, underPromotions, false);
}

void generateCaptures(Board& b, Side side, int ply, Bitboard whiteTargets, Bitboard blackTargets) {
  ASSERT(generatorArguments(side, ply));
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
  Bitboard promoting = pawnSingleSteps(pieceSet(p, side, pawn), side, ~p.occupied) & lastRanks;
  for (; promoting; promoting = clearFirst(promoting)) {
    Square to = firstSquare(promoting);
    Square from = side == white ? to - 8 : to + 8;
    addMove(row, count, makeMoveWord(from, to, pawn, 0, queen) | promotionFlag);
  }
  addPawnCaptures(p, row, count, side, targets, epTargetOf(b, ply), queenPromotion, true);
  row[0] = count;
}
