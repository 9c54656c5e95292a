#include "board/masks.h"

#include "board/check.h"

Bitboard squareMask[64];
Bitboard squareClearMask[64];
Bitboard r90Mask[64], r90ClearMask[64];
Bitboard a1h8Mask[64], a1h8ClearMask[64];
Bitboard a8h1Mask[64], a8h1ClearMask[64];

// File-major layout: bit 8 * file + rank.
const int r90Position[64] = {
    0, 8,  16, 24, 32, 40, 48, 56, 1, 9,  17, 25, 33, 41, 49, 57,
    2, 10, 18, 26, 34, 42, 50, 58, 3, 11, 19, 27, 35, 43, 51, 59,
    4, 12, 20, 28, 36, 44, 52, 60, 5, 13, 21, 29, 37, 45, 53, 61,
    6, 14, 22, 30, 38, 46, 54, 62, 7, 15, 23, 31, 39, 47, 55, 63};

// a1-h8 diagonals (rank - file constant) laid end to end from the one holding
// only a8 to the one holding only h1, each by increasing file.
const int a1h8Position[64] = {
    28, 36, 43, 49, 54, 58, 61, 63,   // rank 1
    21, 29, 37, 44, 50, 55, 59, 62,   // rank 2
    15, 22, 30, 38, 45, 51, 56, 60,   // rank 3
    10, 16, 23, 31, 39, 46, 52, 57,   // rank 4
    6,  11, 17, 24, 32, 40, 47, 53,   // rank 5
    3,  7,  12, 18, 25, 33, 41, 48,   // rank 6
    1,  4,  8,  13, 19, 26, 34, 42,   // rank 7
    0,  2,  5,  9,  14, 20, 27, 35};  // rank 8

// a8-h1 diagonals (rank + file constant) laid end to end from the one holding
// only h8 to the one holding only a1, each by increasing file.
const int a8h1Position[64] = {
    63, 62, 60, 57, 53, 48, 42, 35,   // rank 1
    61, 59, 56, 52, 47, 41, 34, 27,   // rank 2
    58, 55, 51, 46, 40, 33, 26, 20,   // rank 3
    54, 50, 45, 39, 32, 25, 19, 14,   // rank 4
    49, 44, 38, 31, 24, 18, 13, 9,    // rank 5
    43, 37, 30, 23, 17, 12, 8,  5,    // rank 6
    36, 29, 22, 16, 11, 7,  4,  2,    // rank 7
    28, 21, 15, 10, 6,  3,  1,  0};   // rank 8

const char squareNames[64][3] = {
    "a1", "b1", "c1", "d1", "e1", "f1", "g1", "h1", "a2", "b2", "c2", "d2", "e2",
    "f2", "g2", "h2", "a3", "b3", "c3", "d3", "e3", "f3", "g3", "h3", "a4", "b4",
    "c4", "d4", "e4", "f4", "g4", "h4", "a5", "b5", "c5", "d5", "e5", "f5", "g5",
    "h5", "a6", "b6", "c6", "d6", "e6", "f6", "g6", "h6", "a7", "b7", "c7", "d7",
    "e7", "f7", "g7", "h7", "a8", "b8", "c8", "d8", "e8", "f8", "g8", "h8"};

void initBoardMasks() {
  for (Square s = 0; s < 64; s++) {
    squareMask[s] = 1ull << s;
    squareClearMask[s] = ~squareMask[s];
    r90Mask[s] = 1ull << r90Position[s];
    r90ClearMask[s] = ~r90Mask[s];
    a1h8Mask[s] = 1ull << a1h8Position[s];
    a1h8ClearMask[s] = ~a1h8Mask[s];
    a8h1Mask[s] = 1ull << a8h1Position[s];
    a8h1ClearMask[s] = ~a8h1Mask[s];
  }
}

PieceCode pieceAt(const Position& p, Square s) {
  ASSERT(s >= 0 && s < 64);
  Bitboard b = squareMask[s];
  if (!(p.occupied & b)) return 0;
  if (p.whitePawns & b) return 1;
  if (p.blackPawns & b) return -1;
  if (p.whiteKnights & b) return 2;
  if (p.whiteBishops & b) return 3;
  if (p.whiteRooks & b) return 4;
  if (p.blackKnights & b) return -2;
  if (p.blackBishops & b) return -3;
  if (p.blackRooks & b) return -4;
  if (p.whiteQueens & b) return 5;
  if (p.whiteKing & b) return 6;
  if (p.blackQueens & b) return -5;
  if (p.blackKing & b) return -6;
  return 0;
}

void rebuildDerivedSets(Position& p) {
  p.whitePieces = p.whitePawns | p.whiteKnights | p.whiteBishops | p.whiteRooks |
                  p.whiteQueens | p.whiteKing;
  p.blackPieces = p.blackPawns | p.blackKnights | p.blackBishops | p.blackRooks |
                  p.blackQueens | p.blackKing;
  p.whiteRooksQueens = p.whiteRooks | p.whiteQueens;
  p.whiteBishopsQueens = p.whiteBishops | p.whiteQueens;
  p.blackRooksQueens = p.blackRooks | p.blackQueens;
  p.blackBishopsQueens = p.blackBishops | p.blackQueens;
  p.occupied = p.whitePieces | p.blackPieces;
  p.occupiedR90 = p.occupiedA1H8 = p.occupiedA8H1 = 0;
  for (Bitboard b = p.occupied; b; b &= b - 1) {
    Square s = __builtin_ctzll(b);
    p.occupiedR90 |= r90Mask[s];
    p.occupiedA1H8 |= a1h8Mask[s];
    p.occupiedA8H1 |= a8h1Mask[s];
  }
}

void clearPosition(Position& p) {
  const Side side = p.sideToMove;
  p = Position();
  p.sideToMove = side;
}

void clearSquare(Position& p, Square s) {
  ASSERT(s >= 0 && s < 64);
  for (int i = 0; i < pieceSetCount; i++) p.*pieceSetByIndex(i) &= squareClearMask[s];
}

Square squareFromName(const char* text) {
  if (!text || !text[0] || !text[1]) return noSquare;
  for (Square s = 0; s < 64; s++)
    if (text[0] == squareNames[s][0] && text[1] == squareNames[s][1]) return s;
  return noSquare;
}
