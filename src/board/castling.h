// Castling: where the king and the rook of each castling move stand before
// and after it, whether a side may castle on a wing, and the castling field
// of a FEN. In Chess960 the king and its rooks start anywhere on the back
// rank, the king between the rooks; castling ends as in chess, the king on
// the g- or c-file and the rook beside it on the f- or d-file.
#pragma once

#include <string>

#include "board/attacks.h"
#include "board/check.h"

// The two wings, the second index of CastlingSetup::rules.
const int shortWing = 0;
const int longWing = 1;

// One castling move: its right, its men's squares before and after it, the
// squares that must be empty and safe, and the move word. The king's and the
// rook's squares may coincide (a king on g1 castling with a rook on h1 does
// not move; a rook on f1 castling short with a king on e1 does not move).
struct CastlingRule {
  int right;              // the castling-right bit
  Square kingFrom;        // the king's home square
  Square kingTo;          // its destination: g1, c1, g8 or c8
  Square rookFrom;        // the rook's home square
  Square rookTo;          // its destination: f1, d1, f8 or d8
  Bitboard path;          // every square the king or the rook crosses or lands on but their own two: all empty to castle
  Bitboard kingSquares;   // the king's home and the squares it crosses before its destination: none attacked
  Move move;              // the castling move word: the king from kingFrom to kingTo with the castle flag
};

// The castling moves of a game, fixed when its position is set up and the
// same at every ply: each board keeps its own (search threads copy the
// game's). A right not held keeps the standard squares.
struct CastlingSetup {
  CastlingRule rules[2][2];   // [side][wing]
  int rightsKept[64];         // the rights kept when a man leaves or is taken on a square: [square]
};

// The setup of chess: kings on e1 and e8, rooks in the corners.
void setStandardCastling(CastlingSetup& c);
// True when every right held in rights castles as in chess (king on the
// e-file, rook in its corner): the position means what a chess position with
// the same men and rights means.
bool castlingIsStandard(const CastlingSetup& c, int rights);

// The rule of side's castling move m (its wing read from the king's
// destination).
inline const CastlingRule& castlingRuleOf(const CastlingSetup& c, Side side, Move m) {
  return c.rules[side][fileOfSquare(moveTo(m)) == 6 ? shortWing : longWing];
}

// True when side, holding rights, may castle on wing: the right is held, the
// rook stands on its square, the path is empty and neither the king's square
// nor a square it passes over is attacked. Whether the king lands safe is
// left to the legality test after the move, which sees the rook moved.
inline bool castlingAllowed(const Position& p, const CastlingSetup& c, int rights, Side side, int wing) {
  ASSERT((side == white || side == black) && (wing == shortWing || wing == longWing));
  const CastlingRule& r = c.rules[side][wing];
  if (!(rights & r.right) || (p.occupied & r.path) || !(pieceSet(p, side, rook) & squareMask[r.rookFrom]))
    return false;
  for (Bitboard s = r.kingSquares; s; s = clearFirst(s))
    if (attackedBy(p, side ^ 1, firstSquare(s))) return false;
  return true;
}

// True when side's castling move m, allowed by castlingAllowed, also lands
// the king on a square the enemy does not attack once the king and the rook
// stand on their new squares (the rook may have shielded it on the back rank).
bool castlingLandsSafe(const Position& p, const CastlingSetup& c, Side side, Move m);

// The castling rights whose king and rook both stand on the standard home
// squares: the most a set-up position can keep in chess.
int castlingRightsOnBoard(const Position& p);
// The rights of rights whose king and rook stand on their squares in c.
int castlingRightsStanding(const Position& p, const CastlingSetup& c, int rights);

// Reads the letters of a FEN's castling field for the men of p: K, Q, k, q
// for the outermost rook on that side of the king (X-FEN), a file letter for
// the rook on that file (Shredder-FEN and X-FEN), upper case for white. A
// letter without its king and rook on the back rank is dropped; without
// chess960 so is every right that is not standard. Fills c and returns the
// rights.
int readCastlingLetters(const Position& p, const std::string& letters, bool chess960, CastlingSetup& c);
// The castling field of rights ("-" for none): KQkq, or in chess960 X-FEN,
// where a rook that is not the outermost on its side of the king is named by
// its file.
std::string castlingFieldText(const Position& p, const CastlingSetup& c, int rights, bool chess960);
