// Symmetry transforms, king-pair numbers and the two index schemes shared by
// the distance tables and the bitbases.
#include "board/attacks.h"
#include "board/bitops.h"
#include "board/masks.h"
#include "egtb/tables.h"

int kingSymmetry[64];
Square squareTransform[8][64];
int kingPairPawnless[64][64];
int kingPairAll[64][64];

// Transform for a strong king on each square, rank 8 on top.
static const int kingSymmetryBoard[64] = {
  2, 3, 3, 3, 4, 4, 4, 4,
  2, 2, 3, 3, 4, 4, 4, 5,
  2, 2, 2, 3, 4, 4, 5, 5,
  2, 2, 2, 2, 4, 5, 5, 5,
  1, 1, 1, 0, 6, 6, 6, 6,
  1, 1, 0, 0, 7, 6, 6, 6,
  1, 0, 0, 0, 7, 7, 6, 6,
  0, 0, 0, 0, 7, 7, 7, 6,
};

// Strong king squares of the pawnless scheme, in numbering order.
static const Square triangleSquares[10] = {0, 1, 2, 3, 9, 10, 11, 18, 19, 27};

// Transform id that reflects in the a1-h8 diagonal, and the one that mirrors
// the ranks and the files.
static const int diagonalReflection = 1;
static const int rankMirror = 3;
static const int fileMirror = 7;

// Index weights of the two schemes.
static const int squaresPerMan = 64;
static const int pawnlessPairBlock = 64 * 64;
static const int pawnSlotBlock = allKingPairs * 64;

static bool onMainDiagonal(Square s) { return (s & 7) == (s >> 3); }

static bool legalKingPair(Square a, Square b) { return a != b && kingDistance[a][b] > 1; }

void initEndgameIndexTables() {
  for (Square s = 0; s < 64; s++) {
    int f = s & 7, r = s >> 3;
    const int image[8][2] = {{f, r},         {r, f},     {7 - r, f},     {f, 7 - r},
                             {7 - f, 7 - r}, {7 - r, 7 - f}, {r, 7 - f}, {7 - f, r}};
    for (int t = 0; t < 8; t++) squareTransform[t][s] = 8 * image[t][1] + image[t][0];
    kingSymmetry[s] = kingSymmetryBoard[s ^ 56];
  }
  for (Square a = 0; a < 64; a++)
    for (Square b = 0; b < 64; b++) kingPairPawnless[a][b] = kingPairAll[a][b] = 0;
  int number = 0;
  for (Square sk : triangleSquares)
    for (Square wk = 0; wk < 64; wk++) {
      if (!legalKingPair(sk, wk)) continue;
      if (onMainDiagonal(sk) && (wk >> 3) > (wk & 7)) continue;
      kingPairPawnless[sk][wk] = ++number;
    }
  number = 0;
  for (Square sk = 0; sk < 64; sk++)
    for (Square wk = 0; wk < 64; wk++)
      if (legalKingPair(sk, wk)) kingPairAll[sk][wk] = ++number;
}

int pawnSlot(Square s) {
  if (s < 0 || s > 63) return pawnSlotInvalid;
  int f = s & 7, r = s >> 3;
  if (r == 0 || r == 7) return pawnSlotInvalid;
  if (f > 3) return pawnSlotMirror;
  return 6 * f + (r - 1);
}

static bool validSquare(Square s) { return s >= 0 && s < 64; }

// Number of men of a list, stopping at its end marker or at five.
int pieceCount(const PieceList& list) {
  int n = 0;
  while (n < 5 && list.entry[n].type != 0) n++;
  return n;
}

int pawnlessIndex(const PieceList& strong, const PieceList& weak) {
  int strongCount = pieceCount(strong), weakCount = pieceCount(weak);
  if (strongCount < 1 || weakCount < 1) return noIndex;
  for (int i = 0; i < strongCount; i++)
    if (!validSquare(strong.entry[i].square)) return noIndex;
  for (int i = 0; i < weakCount; i++)
    if (!validSquare(weak.entry[i].square)) return noIndex;

  // 1. The transform of the strong king.
  int t = kingSymmetry[strong.entry[0].square];
  Square sk = squareTransform[t][strong.entry[0].square];
  Square wk = squareTransform[t][weak.entry[0].square];
  // 2. Strong king on the diagonal: the weak king goes on or below it.
  bool reflect = onMainDiagonal(sk) && (wk >> 3) > (wk & 7);
  if (reflect) wk = squareTransform[diagonalReflection][wk];
  auto place = [&](Square s) {
    Square u = squareTransform[t][s];
    return reflect ? squareTransform[diagonalReflection][u] : u;
  };
  // 3. A lone strong king has no index.
  if (strongCount < 2) return noIndex;
  // 4. The other men.
  Square x = place(strong.entry[1].square);
  bool hasY = strongCount > 2, hasZ = weakCount > 1;
  Square y = hasY ? place(strong.entry[2].square) : 0;
  Square z = hasZ ? place(weak.entry[1].square) : 0;
  // 5. The king pair.
  int kk = kingPairPawnless[sk][wk];
  if (kk == 0) return noIndex;
  // 6. The index.
  if (hasZ) return (kk - 1) * pawnlessPairBlock + x * squaresPerMan + z;
  if (hasY) return (kk - 1) * pawnlessPairBlock + x * squaresPerMan + y;
  return (kk - 1) * squaresPerMan + x;
}

int pawnIndex(const PieceList& strong, const PieceList& weak, bool strongIsBlack) {
  int strongCount = pieceCount(strong), weakCount = pieceCount(weak);
  if (strongCount != 2 || weakCount < 1 || weakCount > 2) return noIndex;
  Square sq[4];
  int men = 0;
  sq[men++] = strong.entry[0].square;
  sq[men++] = weak.entry[0].square;
  sq[men++] = strong.entry[1].square;
  if (weakCount == 2) sq[men++] = weak.entry[1].square;
  for (int i = 0; i < men; i++)
    if (!validSquare(sq[i])) return noIndex;

  // The shape decides which pawn gives the slot and which man is "X".
  int pawnAt, otherAt;
  if (strong.entry[1].type == pawn) {
    pawnAt = 2;
    otherAt = weakCount == 2 ? 3 : -1;
  } else if (weakCount == 2 && weak.entry[1].type == pawn) {
    pawnAt = 3;
    otherAt = 2;
  } else {
    return noIndex;
  }
  // 1. The strong side plays up the board.
  if (strongIsBlack)
    for (int i = 0; i < men; i++) sq[i] = squareTransform[rankMirror][sq[i]];
  // 2. The pawn slot, mirroring the files when the pawn is on e-h.
  int slot = pawnSlot(sq[pawnAt]);
  if (slot == pawnSlotInvalid) return noIndex;
  if (slot == pawnSlotMirror) {
    for (int i = 0; i < men; i++) sq[i] = squareTransform[fileMirror][sq[i]];
    slot = pawnSlot(sq[pawnAt]);
  }
  // 3. The king pair.
  int kp = kingPairAll[sq[0]][sq[1]];
  if (kp == 0) return noIndex;
  if (otherAt < 0) return slot * allKingPairs + (kp - 1);
  return slot * pawnSlotBlock + (kp - 1) * squaresPerMan + sq[otherAt];
}

void buildPieceList(const Position& p, Side side, PieceList& list) {
  static const int order[6] = {king, queen, rook, bishop, knight, pawn};
  int n = 0;
  for (int type : order) {
    Bitboard b = pieceSet(p, side, type);
    while (b && n < 5) {
      Square s = firstSquare(b);
      b &= b - 1;
      list.entry[n].type = type;
      list.entry[n].square = s;
      n++;
    }
  }
  for (int i = n; i < 6; i++) list.entry[i].type = 0, list.entry[i].square = 0;
}

std::string pieceLetters(const PieceList& list) {
  static const char letter[7] = {'?', 'P', 'N', 'B', 'R', 'Q', 'K'};
  std::string s;
  for (int i = 0; i < 5 && list.entry[i].type != 0; i++) {
    int type = list.entry[i].type;
    s += (type >= 1 && type <= 6) ? letter[type] : '?';
  }
  return s;
}
