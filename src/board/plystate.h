// Per-ply records: everything about a position that is not a bitboard, one
// record per ply so that unmake restores it for free.
#pragma once

#include "board/types.h"

// One ply of the stack.
//   Written by set-up (record 1) and by make (record ply + 1):
//     epSquare .. pawnKey
//   Written by the game code and the search after each make:
//     inCheck
// What the search keeps per ply (its moves, killers, evaluations) is not
// here: it lives in the search thread's own records (SearchPly).
struct PlyState {
  int epSquare;          // en-passant target square, 0 when none
  int castleRights;      // the castling-right bits still held (whiteShortRight ...)
  int kingSquare[2];     // [side]
  int materialBalance;   // white minus black, pawn 100 .. queen 1200
  int material[2];       // piece units of each side: knight, bishop 3, rook 5, queen 9: [side]
  int halfmoveClock;     // half-moves since the last capture or pawn move
  HashKey hashKey;
  uint32_t pawnKey;
  uint8_t inCheck;       // the side to move is in check
};

// The square of side's king in a record.
inline Square kingSquareOf(const PlyState& r, Side side) { return r.kingSquare[side]; }

// Piece units of side in a record.
inline int pieceUnitsOf(const PlyState& ps, Side side) { return ps.material[side]; }

// Half-moves without a capture or pawn move after which the game is drawn.
const int fiftyMoveClock = 100;
// True when the clock of a record has reached the fifty-move rule's limit;
// the draw itself yields to a mate on that move (fiftyMoveDraw, board/rules.h).
inline bool fiftyMoveClockReached(const PlyState& ps) { return ps.halfmoveClock >= fiftyMoveClock; }

// Records 0..maxPly + 1: a move made at the deepest ply writes the record after it.
const int plyStackSize = maxPly + 2;
const int maxMakePly = maxPly - 1;   // the deepest ply at which any caller makes a move

