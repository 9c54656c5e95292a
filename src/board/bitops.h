// Bit operations of the inner loops, on the processor's bit instructions.
#pragma once

#include "board/types.h"

// Number of set bits, 0..64.
inline int popCount(Bitboard b) { return __builtin_popcountll(b); }
// Lowest set square; never called with the empty set.
inline Square firstSquare(Bitboard b) { return __builtin_ctzll(b); }
// Highest set square; never called with the empty set.
inline Square lastSquare(Bitboard b) { return 63 - __builtin_clzll(b); }
// Lowest set bit of a non-zero 32-bit word.
inline int firstBit32(uint32_t w) { return __builtin_ctz(w); }
// The set without its lowest square.
inline Bitboard clearFirst(Bitboard b) { return b & (b - 1); }
