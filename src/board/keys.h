// Position keys, material counting and the piece values.
#pragma once

#include "board/types.h"

// Constant key list the tables are filled from (keydata.cpp).
extern const uint64_t hashKeyList[833];
extern const uint32_t pawnKeyList[128];
// Keys of the four castling rights (whiteShortRight .. blackLongRight), in bit order.
extern const uint64_t castleKeyList[4];

// Zobrist keys: [2 * (type - 1) + colour][square]; row 12 holds the en-passant keys.
extern HashKey pieceKeys[13][64];
// XORed in when black is to move.
extern HashKey sideKey;
// The key of a set of castling rights: the XOR of its rights' keys, so that
// castleKeys[a ^ b] takes the rights a for the rights b.
extern HashKey castleKeys[16];
// Pawn-key contributions: [square].
extern uint32_t pawnKeys[2][64];

// The king's value in exchanges: more than every other man together.
const int kingValue = 32700;
// Values by piece type 0..6 (none, pawn .. king) for ordering, exchanges and
// the material balance.
const int typeValue[7] = {0, 100, 400, 400, 600, 1200, kingValue};
// The value of a piece code -6..6, either colour.
inline int pieceValue(PieceCode c) { return typeValue[c < 0 ? -c : c]; }
// Non-pawn units by piece type: knight, bishop 3, rook 5, queen 9.
const int typeUnits[7] = {0, 0, 3, 3, 5, 9, 0};

// Key row of a man: white 0, 2, ..., black 1, 3, ...
inline int keyRow(int type, Side side) { return 2 * (type - 1) + side; }

// Distributes the constant key list over the key tables.
void initHashKeys();
// Knight and bishop 3, rook 5, queen 9 summed over a side's men.
int nonPawnMaterial(const Position& p, Side side);
// White minus black material in centipawns, counted from the piece sets.
int materialBalanceOf(const Position& p);
// The key of a position computed from scratch, castling rights included;
// reports a square that no piece set claims.
HashKey computeHashKey(const Position& p, Side side, int epSquare, int castleRights);
// The pawn key of a position computed from scratch.
uint32_t computePawnKey(const Position& p);
