#include "eval/evaltables.h"

#include <initializer_list>

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/masks.h"

Bitboard adjacentFiles[64];
Bitboard frontSquareSets[2][64];
Bitboard passedMasks[2][64];
Bitboard supportMasks[2][64];

Bitboard lightSquares, darkSquares;
Bitboard queensideFiles, kingsideFiles;
Bitboard bishopTrapSets[2];
Bitboard rookTrapMasks[2][8];

const int fileBit[9] = {0, 1, 2, 4, 8, 16, 32, 64, 128};

static Bitboard squareSet(std::initializer_list<Square> squares) {
  Bitboard b = 0;
  for (Square s : squares) b |= squareMask[s];
  return b;
}

void initEvalMasks() {
  for (Square s = 0; s < 64; s++) {
    const int f = fileNumber[s], r = rankNumber[s];
    Bitboard adjacent = 0;
    if (f > 1) adjacent |= fileMask[f - 2];
    if (f < 8) adjacent |= fileMask[f];
    Bitboard ranksUpTo = 0, ranksFrom = 0;   // ranks 1..r, ranks r..8
    for (int i = 1; i <= 8; i++) {
      if (i <= r) ranksUpTo |= rankMask[i - 1];
      if (i >= r) ranksFrom |= rankMask[i - 1];
    }
    frontSquareSets[white][s] = frontSquareSets[black][s] = 0;
    for (Square t = s + 8; t <= 63; t += 8) frontSquareSets[white][s] |= squareMask[t];
    for (Square t = s - 8; t >= 0; t -= 8) frontSquareSets[black][s] |= squareMask[t];
    adjacentFiles[s] = adjacent;
    passedMasks[white][s] = ((adjacent | frontSquareSets[white][s]) & ~ranksUpTo) & ~pawnAttacks[white][s];
    passedMasks[black][s] = ((adjacent | frontSquareSets[black][s]) & ~ranksFrom) & ~pawnAttacks[black][s];
    supportMasks[white][s] = adjacent & ranksUpTo;
    supportMasks[black][s] = adjacent & ranksFrom;
  }

  lightSquares = darkSquares = 0;
  for (Square s = 0; s < 64; s++) {
    if ((fileNumber[s] + rankNumber[s]) % 2 == 1)
      lightSquares |= squareMask[s];
    else
      darkSquares |= squareMask[s];
  }
  queensideFiles = fileMask[0] | fileMask[1] | fileMask[2];
  kingsideFiles = fileMask[5] | fileMask[6] | fileMask[7];

  // a7, b8, h7, g8 and a2, b1, h2, g1.
  bishopTrapSets[white] = squareSet({48, 57, 55, 62});
  bishopTrapSets[black] = squareSet({8, 1, 15, 6});

  // King on a1 .. h1: a1, d1, e1 and h1 shut nothing in.
  const Bitboard rookTraps[8] = {
      0,                             // a1
      squareSet({0, 8, 9}),          // b1: a1, a2, b2
      squareSet({0, 1, 8, 9}),       // c1: a1, b1, a2, b2
      0,                             // d1
      0,                             // e1
      squareSet({6, 7, 14, 15}),     // f1: g1, h1, g2, h2
      squareSet({7, 15}),            // g1: h1, h2
      0,                             // h1
  };
  for (int f = 0; f < 8; f++) {
    rookTrapMasks[white][f] = rookTraps[f];
    // The same squares seen from rank 8.
    Bitboard mirrored = 0;
    for (Bitboard b = rookTraps[f]; b; b &= b - 1) mirrored |= squareMask[firstSquare(b) ^ 56];
    rookTrapMasks[black][f] = mirrored;
  }
}
