// Masks of the evaluation.
#pragma once

#include "board/types.h"

// Ranks 2 to 7, the only ones a pawn can stand on.
const Bitboard pawnRanks = 0x00FFFFFFFFFFFF00ull;

// Squares of the neighbouring files, all ranks: [square].
extern Bitboard adjacentFiles[64];
// Squares of the same file in front of the square, for a white / black pawn: [square].
extern Bitboard frontSquareSets[2][64];
// Squares an enemy pawn must not hold for a pawn there to be passed: [square].
extern Bitboard passedMasks[2][64];
// Squares of the neighbouring files level with or behind the square: [square].
extern Bitboard supportMasks[2][64];

// The same masks for a pawn of side.
inline Bitboard frontSquares(Side side, Square s) {
  return frontSquareSets[side][s];
}
inline Bitboard passedMask(Side side, Square s) { return passedMasks[side][s]; }
inline Bitboard supportMask(Side side, Square s) { return supportMasks[side][s]; }

// Square colours: light when file number + rank number is odd.
extern Bitboard lightSquares, darkSquares;
// Files a to c and files f to h.
extern Bitboard queensideFiles, kingsideFiles;
// Squares where a bishop can be shut in by a pawn: a7, b8, h7, g8 / a2, b1, h2, g1.
extern Bitboard bishopTrapSets[2];
// Squares where a rook is shut in by its own uncastled king: [file of the king 0..7].
extern Bitboard rookTrapMasks[2][8];
// The same two sets for a side's bishops and rooks.
inline Bitboard bishopTrapSquares(Side side) {
  return bishopTrapSets[side];
}
inline Bitboard rookTrapMask(Side side, int kingFile) {
  return rookTrapMasks[side][kingFile];
}
// Bit of a file (1..8) in the 8-bit passed-file sets; entry 0 is 0: [file number].
extern const int fileBit[9];

// Fills the evaluation masks; runs after the attack tables.
void initEvalMasks();
