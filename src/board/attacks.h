// Board geometry built once at start-up: step attacks, rotated-bitboard
// sliding attacks, rays, lines, distances, and the square-attacked tests.
#pragma once

#include "board/bitops.h"
#include "board/masks.h"

// File 0..7 and rank 0..7 of each square: [square].
extern int fileOf[64], rankOf[64];
// File and rank counted from 1: [square].
extern int fileNumber[64], rankNumber[64];
// Mailbox number 10 * (file + 1) + (rank + 1), 11..88: [square].
extern int mailboxIndex[64];
// Square of a mailbox number, -1 off the board: [mailbox 0..99].
extern int mailboxSquare[100];
// Squares of a file a..h and a rank 1..8: [0..7].
extern Bitboard fileMask[8], rankMask[8];
// Every square but file a, every square but file h.
extern Bitboard notFileA, notFileH;

// Start bit and length of the diagonal through a square in its rotated layout,
// and the index mask 2^length - 1: [square].
extern int a1h8Start[64], a8h1Start[64];
extern int a1h8Length[64], a8h1Length[64];
extern int a1h8DiagMask[64], a8h1DiagMask[64];

// Sliding attacks by square and 8-bit line occupancy: [square][index].
extern Bitboard rankAttacks[64][256];
extern Bitboard fileAttacks[64][256];
extern Bitboard a1h8Attacks[64][256];
extern Bitboard a8h1Attacks[64][256];

// Step attacks and empty-board slider reach: [square].
extern Bitboard kingAttacks[64], knightAttacks[64];
extern Bitboard pawnAttacks[2][64];
extern Bitboard rookRays[64], bishopRays[64];

// Squares from s outwards in one direction, s excluded: [direction code + 11][square].
// Codes: north +1, south -1, east +10, west -10, north-east +11,
// south-west -11, south-east +9, north-west -9.
extern Bitboard rays[23][64];
// Direction code from a to b on a common line, 0 otherwise: [a][b].
extern int8_t directionOf[64][64];
// Squares strictly between a and b on a common line: [a][b].
extern Bitboard between[64][64];
// Larger of file and rank distance: [a][b].
extern int8_t kingDistance[64][64];
// 0 in the corners rising by 5 per step towards the centre, 30 on d4..e5: [square].
extern int kingCentrality[64];

// Side-relative geometry: a side's pawns move towards its relative rank 8.
// Rank 1..8 of s seen from side (black's rank 8 is its relative rank 1).
inline int relativeRank(Side side, Square s) { return side == white ? rankNumber[s] : 9 - rankNumber[s]; }
// The square seen from side: s itself for white, s mirrored rank-wise for black.
inline Square relativeSquare(Side side, Square s) { return side == white ? s : s ^ 56; }
// Square offset of a single pawn step of side: +8 or -8.
inline int pawnStep(Side side) { return side == white ? 8 : -8; }
// Squares a pawn of side on s attacks.
inline Bitboard pawnAttacksFrom(Side side, Square s) {
  return pawnAttacks[side][s];
}
// The most and the least advanced square of a non-empty set, seen from side.
inline Square frontmostSquare(Side side, Bitboard b) { return side == white ? lastSquare(b) : firstSquare(b); }
inline Square backmostSquare(Side side, Bitboard b) { return side == white ? firstSquare(b) : lastSquare(b); }

// Fills every table above; runs after initBoardMasks.
void initAttackTables();

// Ray of a direction code from a square.
inline Bitboard rayOf(int direction, Square s) { return rays[direction + 11][s]; }

// Rank part of a rook's attacks from s for the occupancy of p.
inline Bitboard rankAttacksOf(const Position& p, Square s) {
  return rankAttacks[s][(p.occupied >> (s & 56)) & 255];
}
// File part of a rook's attacks from s.
inline Bitboard fileAttacksOf(const Position& p, Square s) {
  return fileAttacks[s][(p.occupiedR90 >> ((s & 7) << 3)) & 255];
}
// a1-h8-direction diagonal part of a bishop's attacks from s.
inline Bitboard a1h8AttacksOf(const Position& p, Square s) {
  return a1h8Attacks[s][(p.occupiedA1H8 >> a1h8Start[s]) & a1h8DiagMask[s]];
}
// a8-h1-direction diagonal part of a bishop's attacks from s.
inline Bitboard a8h1AttacksOf(const Position& p, Square s) {
  return a8h1Attacks[s][(p.occupiedA8H1 >> a8h1Start[s]) & a8h1DiagMask[s]];
}
// Rook attacks from s.
inline Bitboard rookAttacks(const Position& p, Square s) { return rankAttacksOf(p, s) | fileAttacksOf(p, s); }
// Bishop attacks from s.
inline Bitboard bishopAttacks(const Position& p, Square s) { return a8h1AttacksOf(p, s) | a1h8AttacksOf(p, s); }

// Every man of either side that attacks s.
Bitboard attackersOf(const Position& p, Square s);

// 1 when square s is attacked by a man of side; with side a constant, the
// side's sets are read at fixed places.
inline int attackedBySide(const Position& p, Side side, Square s) {
  const bool w = side == white;
  const Bitboard bishopsQueens = w ? p.whiteBishopsQueens : p.blackBishopsQueens;
  const Bitboard rooksQueens = w ? p.whiteRooksQueens : p.blackRooksQueens;
  if ((bishopRays[s] & bishopsQueens) && (bishopAttacks(p, s) & bishopsQueens)) return 1;
  if ((rookRays[s] & rooksQueens) && (rookAttacks(p, s) & rooksQueens)) return 1;
  if (pawnAttacks[side ^ 1][s] & (w ? p.whitePawns : p.blackPawns)) return 1;
  if (knightAttacks[s] & (w ? p.whiteKnights : p.blackKnights)) return 1;
  if (kingAttacks[s] & (w ? p.whiteKing : p.blackKing)) return 1;
  return 0;
}
// 1 when square s is attacked by a white man.
inline int attackedByWhite(const Position& p, Square s) { return attackedBySide(p, white, s); }
// 1 when square s is attacked by a black man.
inline int attackedByBlack(const Position& p, Square s) { return attackedBySide(p, black, s); }
// 1 when square s is attacked by a man of the given side.
inline int attackedBy(const Position& p, Side side, Square s) {
  return side == white ? attackedByWhite(p, s) : attackedByBlack(p, s);
}

// Squares a knight, bishop, rook, queen or (any other type) king on s attacks.
inline Bitboard pieceAttacks(const Position& p, int type, Square s) {
  switch (type) {
    case knight: return knightAttacks[s];
    case bishop: return bishopAttacks(p, s);
    case rook: return rookAttacks(p, s);
    case queen: return rookAttacks(p, s) | bishopAttacks(p, s);
    default: return kingAttacks[s];
  }
}

// Squares side's pawns reach by capturing towards the a-file (towardsH false)
// or the h-file; delta receives to - from of those captures.
inline Bitboard pawnCaptureSquares(Bitboard pawns, Side side, bool towardsH, int& delta) {
  if (side == white) {
    delta = towardsH ? 9 : 7;
    return towardsH ? (pawns & notFileH) << 9 : (pawns & notFileA) << 7;
  }
  delta = towardsH ? -7 : -9;
  return towardsH ? (pawns & notFileH) >> 7 : (pawns & notFileA) >> 9;
}
// Squares attacked by the pawns of side in the set.
inline Bitboard pawnAttackSet(Side side, Bitboard pawns) {
  int delta;
  return pawnCaptureSquares(pawns, side, false, delta) | pawnCaptureSquares(pawns, side, true, delta);
}
// Empty squares side's pawns reach with one step forward.
inline Bitboard pawnSingleSteps(Bitboard pawns, Side side, Bitboard empty) {
  return (side == white ? pawns << 8 : pawns >> 8) & empty;
}
// Empty squares reached by a second step from those single steps that left the home rank.
inline Bitboard pawnDoubleSteps(Bitboard singles, Side side, Bitboard empty) {
  return side == white ? ((singles & rankSquares(2)) << 8) & empty : ((singles & rankSquares(5)) >> 8) & empty;
}
