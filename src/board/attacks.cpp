#include "board/attacks.h"

#include <cstdlib>

int fileOf[64], rankOf[64];
int fileNumber[64], rankNumber[64];
int mailboxIndex[64];
int mailboxSquare[100];
Bitboard fileMask[8], rankMask[8];
Bitboard notFileA, notFileH;

int a1h8Start[64], a8h1Start[64];
int a1h8Length[64], a8h1Length[64];
int a1h8DiagMask[64], a8h1DiagMask[64];

Bitboard rankAttacks[64][256];
Bitboard fileAttacks[64][256];
Bitboard a1h8Attacks[64][256];
Bitboard a8h1Attacks[64][256];

Bitboard kingAttacks[64], knightAttacks[64];
Bitboard pawnAttacks[2][64];
Bitboard rookRays[64], bishopRays[64];

Bitboard rays[23][64];
int8_t directionOf[64][64];
Bitboard between[64][64];
int8_t kingDistance[64][64];
int kingCentrality[64];

static const int directionCodes[8] = {1, -1, 10, -10, 11, -11, 9, -9};

// Square reached from s by a file and rank step, or -1 off the board.
static int stepSquare(Square s, int fileStep, int rankStep) {
  int f = (s & 7) + fileStep, r = (s >> 3) + rankStep;
  if (f < 0 || f > 7 || r < 0 || r > 7) return -1;
  return 8 * r + f;
}

// Attack pattern of a slider at position k of a line of n squares with the
// occupancy bits i: every position up to and including the first occupied one.
static int linePattern(int k, int n, int i) {
  int pattern = 0;
  for (int j = k + 1; j < n; j++) {
    pattern |= 1 << j;
    if (i & (1 << j)) break;
  }
  for (int j = k - 1; j >= 0; j--) {
    pattern |= 1 << j;
    if (i & (1 << j)) break;
  }
  return pattern;
}

static void initCoordinates() {
  for (int m = 0; m < 100; m++) mailboxSquare[m] = -1;
  for (int i = 0; i < 8; i++) fileMask[i] = rankMask[i] = 0;
  for (Square s = 0; s < 64; s++) {
    fileOf[s] = s & 7;
    rankOf[s] = s >> 3;
    fileNumber[s] = fileOf[s] + 1;
    rankNumber[s] = rankOf[s] + 1;
    mailboxIndex[s] = 10 * (fileOf[s] + 1) + rankOf[s] + 1;
    mailboxSquare[mailboxIndex[s]] = s;
    const int f = fileOf[s] + 1, r = rankOf[s] + 1;
    kingCentrality[s] = 5 * ((f < 9 - f ? f : 9 - f) - 1) + 5 * ((r < 9 - r ? r : 9 - r) - 1);
    fileMask[fileOf[s]] |= squareMask[s];
    rankMask[rankOf[s]] |= squareMask[s];
  }
  notFileA = ~fileMask[0];
  notFileH = ~fileMask[7];
}

static void initDiagonalConstants() {
  for (Square s = 0; s < 64; s++) {
    int f = s & 7, r = s >> 3;
    int d = r - f;   // a1-h8 direction: rank - file constant
    a1h8Length[s] = 8 - std::abs(d);
    a1h8Start[s] = a1h8Position[s] - (f < r ? f : r);
    a1h8DiagMask[s] = (1 << a1h8Length[s]) - 1;
    int e = r + f;   // a8-h1 direction: rank + file constant
    a8h1Length[s] = e <= 7 ? e + 1 : 15 - e;
    int firstFile = e <= 7 ? 0 : e - 7;
    a8h1Start[s] = a8h1Position[s] - (f - firstFile);
    a8h1DiagMask[s] = (1 << a8h1Length[s]) - 1;
  }
}

static void initSlidingTables() {
  for (Square s = 0; s < 64; s++) {
    int f = s & 7, r = s >> 3;
    for (int i = 0; i < 256; i++) {
      // Rank: position = file.
      int p = linePattern(f, 8, i);
      Bitboard b = 0;
      for (int j = 0; j < 8; j++)
        if (p & (1 << j)) b |= squareMask[8 * r + j];
      rankAttacks[s][i] = b;
      // File: position = rank.
      p = linePattern(r, 8, i);
      b = 0;
      for (int j = 0; j < 8; j++)
        if (p & (1 << j)) b |= squareMask[8 * j + f];
      fileAttacks[s][i] = b;
      // a1-h8 diagonal: position j = j-th square by increasing file.
      b = 0;
      if (i < (1 << a1h8Length[s])) {
        int firstFile = r > f ? 0 : f - r;
        int firstRank = r > f ? r - f : 0;
        p = linePattern(f - firstFile, a1h8Length[s], i);
        for (int j = 0; j < a1h8Length[s]; j++)
          if (p & (1 << j)) b |= squareMask[8 * (firstRank + j) + firstFile + j];
      }
      a1h8Attacks[s][i] = b;
      // a8-h1 diagonal: increasing file means decreasing rank.
      b = 0;
      if (i < (1 << a8h1Length[s])) {
        int e = r + f;
        int firstFile = e <= 7 ? 0 : e - 7;
        int firstRank = e - firstFile;
        p = linePattern(f - firstFile, a8h1Length[s], i);
        for (int j = 0; j < a8h1Length[s]; j++)
          if (p & (1 << j)) b |= squareMask[8 * (firstRank - j) + firstFile + j];
      }
      a8h1Attacks[s][i] = b;
    }
  }
}

static void initStepTables() {
  static const int kingSteps[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1},
                                      {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  static const int knightSteps[8][2] = {{1, 2}, {-1, 2}, {1, -2}, {-1, -2},
                                        {2, 1}, {-2, 1}, {2, -1}, {-2, -1}};
  for (Square s = 0; s < 64; s++) {
    kingAttacks[s] = knightAttacks[s] = pawnAttacks[white][s] = pawnAttacks[black][s] = 0;
    for (int k = 0; k < 8; k++) {
      int t = stepSquare(s, kingSteps[k][0], kingSteps[k][1]);
      if (t >= 0) kingAttacks[s] |= squareMask[t];
      t = stepSquare(s, knightSteps[k][0], knightSteps[k][1]);
      if (t >= 0) knightAttacks[s] |= squareMask[t];
    }
    for (int fs = -1; fs <= 1; fs += 2) {
      int t = stepSquare(s, fs, 1);
      if (t >= 0) pawnAttacks[white][s] |= squareMask[t];
      t = stepSquare(s, fs, -1);
      if (t >= 0) pawnAttacks[black][s] |= squareMask[t];
    }
  }
}

static void initRaysAndLines() {
  for (int d = 0; d < 8; d++) {
    int code = directionCodes[d];
    // Mailbox step: +10 is one file, +1 one rank.
    int fileStep = code >= 0 ? (code + 1) / 10 : -((-code + 1) / 10);
    int rankStep = code - 10 * fileStep;
    for (Square s = 0; s < 64; s++) {
      Bitboard b = 0;
      for (int t = stepSquare(s, fileStep, rankStep); t >= 0; t = stepSquare(t, fileStep, rankStep))
        b |= squareMask[t];
      rays[code + 11][s] = b;
    }
  }
  for (Square s = 0; s < 64; s++) {
    rookRays[s] = (fileMask[s & 7] | rankMask[s >> 3]);
    bishopRays[s] = rays[11 + 11][s] | rays[-11 + 11][s] | rays[9 + 11][s] | rays[-9 + 11][s];
  }
  for (Square a = 0; a < 64; a++) {
    for (Square b = 0; b < 64; b++) {
      int df = std::abs((a & 7) - (b & 7)), dr = std::abs((a >> 3) - (b >> 3));
      kingDistance[a][b] = (int8_t)(df > dr ? df : dr);
      directionOf[a][b] = 0;
      between[a][b] = 0;
      for (int d = 0; d < 8; d++) {
        int code = directionCodes[d];
        if (rays[code + 11][a] & squareMask[b]) {
          directionOf[a][b] = (int8_t)code;
          between[a][b] = rays[code + 11][a] & rays[-code + 11][b];
        }
      }
    }
  }
}

void initAttackTables() {
  initCoordinates();
  initDiagonalConstants();
  initSlidingTables();
  initStepTables();
  initRaysAndLines();
}

Bitboard attackersOf(const Position& p, Square s) {
  return (pawnAttacks[white][s] & p.blackPawns) | (pawnAttacks[black][s] & p.whitePawns) |
         (knightAttacks[s] & (p.whiteKnights | p.blackKnights)) |
         (bishopAttacks(p, s) & (p.whiteBishopsQueens | p.blackBishopsQueens)) |
         (rookAttacks(p, s) & (p.whiteRooksQueens | p.blackRooksQueens)) |
         (kingAttacks[s] & (p.whiteKing | p.blackKing));
}
