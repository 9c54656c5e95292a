// Castling: where the king and the rook of each castling move stand, and
// whether a side may castle on a wing.
#pragma once

#include "board/attacks.h"
#include "board/check.h"

// The two wings, the second index of castlingRules.
const int shortWing = 0;
const int longWing = 1;

// One castling move: its right, its men's home squares, the square the king
// passes over, the squares that must be empty and the move word.
struct CastlingRule {
  int right;          // the castling-right bit
  Square kingFrom;    // the king's home square
  Square rookFrom;    // the rook's corner
  Square kingPasses;  // the square between the king's home and its destination
  Bitboard path;      // squares between king and rook, all empty to castle
  Move move;          // the castling move word
};

// The four castling moves: [side][wing].
extern const CastlingRule castlingRules[2][2];

// True when side, holding rights, may castle on wing: the right is held, the
// rook stands on its corner, the path is empty and neither the king's square
// nor the square it passes over is attacked. Whether the king lands safe is
// left to the legality test after the move.
inline bool castlingAllowed(const Position& p, int rights, Side side, int wing) {
  ASSERT((side == white || side == black) && (wing == shortWing || wing == longWing));
  const CastlingRule& c = castlingRules[side][wing];
  const Side enemy = side ^ 1;
  return (rights & c.right) && !(p.occupied & c.path) && !attackedBy(p, enemy, c.kingFrom) &&
         (pieceSet(p, side, rook) & squareMask[c.rookFrom]) && !attackedBy(p, enemy, c.kingPasses);
}

// The castling rights whose king and rook both stand on their home squares:
// the most a set-up position can keep.
int castlingRightsOnBoard(const Position& p);
