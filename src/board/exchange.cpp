#include "board/exchange.h"

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/keys.h"
#include "board/masks.h"

// Enough for every man that can attack one square plus two.
static const int swapListSize = 72;

// The sliders of both sides along each kind of line.
struct Sliders {
  Bitboard rooksQueens, bishopsQueens;
};

static inline Sliders slidersOf(const Position& p) {
  return {p.whiteRooksQueens | p.blackRooksQueens, p.whiteBishopsQueens | p.blackBishopsQueens};
}

// ORs into attackers the slider of either side that reaches the target through
// square, looking away from the target in direction.
static inline void addXrayAttackers(const Position& p, const Sliders& sliders, Square square, int direction,
                                    Bitboard& attackers) {
  const Bitboard allRooksQueens = sliders.rooksQueens;
  const Bitboard allBishopsQueens = sliders.bishopsQueens;
  switch (direction) {
    case 1:
    case -1:
      attackers |= fileAttacksOf(p, square) & rayOf(direction, square) & allRooksQueens;
      break;
    case 10:
    case -10:
      attackers |= rankAttacksOf(p, square) & rayOf(direction, square) & allRooksQueens;
      break;
    case 9:
    case -9:
      attackers |= a8h1AttacksOf(p, square) & rayOf(direction, square) & allBishopsQueens;
      break;
    case 11:
    case -11:
      attackers |= a1h8AttacksOf(p, square) & rayOf(direction, square) & allBishopsQueens;
      break;
    default:
      break;
  }
}

int staticExchange(const Position& p, Side side, Move move) {
  // Castling takes nothing, and its king lands only where the legality test
  // finds it safe (perhaps on its own rook's square, which is no capture).
  if (move & castleFlag) return 0;
  const Sliders sliders = slidersOf(p);
  const Square from = moveFrom(move), to = moveTo(move);
  const int promo = movePromotion(move) <= queen ? movePromotion(move) : 0;
  Bitboard attackers = attackersOf(p, to);

  const PieceCode mover = pieceAt(p, from);
  int atRisk = promo > 0 ? typeValue[promo] - 100 : pieceValue(mover);
  int gain[swapListSize];
  gain[1] = pieceValue(pieceAt(p, to)) + typeValue[promo];

  attackers &= squareClearMask[from];
  int moverType = mover > 0 ? mover : -mover;
  if (moverType != knight && moverType != king)
    addXrayAttackers(p, sliders, from, directionOf[to][from], attackers);

  int k = 1;
  Side s = side;
  while (attackers && k < swapListSize - 1) {
    s ^= 1;
    Square u = noSquare;
    for (int type = pawn; type <= king; type++) {
      Bitboard candidates = attackers & pieceSet(p, s, type);
      if (candidates) {
        u = firstSquare(candidates);
        moverType = type;
        break;
      }
    }
    if (u == noSquare) break;
    gain[k + 1] = atRisk - gain[k];
    atRisk = typeValue[moverType];
    attackers &= squareClearMask[u];
    k++;
    if (moverType != knight && moverType != king)
      addXrayAttackers(p, sliders, u, directionOf[to][u], attackers);
  }
  for (int j = k; j >= 2; j--) {
    int a = -gain[j - 1], b = gain[j];
    gain[j - 1] = -(a > b ? a : b);
  }
  return gain[1];
}

int isPinned(const Position& p, Side kingSide, Square kingSquare, Square square) {
  const int d = directionOf[kingSquare][square];
  if (d == 0) return 0;
  Bitboard line;
  Bitboard sliders;
  const Side other = kingSide ^ 1;
  switch (d) {
    case 1:
    case -1:
      line = fileAttacksOf(p, square);
      sliders = rooksQueens(p, other);
      break;
    case 10:
    case -10:
      line = rankAttacksOf(p, square);
      sliders = rooksQueens(p, other);
      break;
    case 9:
    case -9:
      line = a8h1AttacksOf(p, square);
      sliders = bishopsQueens(p, other);
      break;
    default:
      line = a1h8AttacksOf(p, square);
      sliders = bishopsQueens(p, other);
      break;
  }
  if (!(line & pieceSet(p, kingSide, king))) return 0;
  return (line & sliders) ? 1 : 0;
}
