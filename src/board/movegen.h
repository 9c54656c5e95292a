// Pseudo-legal move generators writing into per-ply move lists.
#pragma once

#include "board/types.h"

// A row holds its count in slot 0 and up to maxMovesPerPly moves from slot 1;
// generators stop at the limit, so no composed position can overflow a row.
const int moveRowSize = 256;
const int maxMovesPerPly = moveRowSize - 1;
const int moveListPlies = 51;

// Full and quiet generation: [ply][slot].
extern Move moveList[moveListPlies][moveRowSize];
// Ordering scores parallel to moveList: [ply][slot].
extern int moveScore[moveListPlies][moveRowSize];
// Captures, evasions and checks: [ply][slot].
extern Move tacticalList[moveListPlies][moveRowSize];
// Ordering scores parallel to tacticalList: [ply][slot].
extern int tacticalScore[moveListPlies][moveRowSize];

// Appends a move to a row unless the row is full.
inline void appendMove(Move* row, Move m) {
  if (row[0] < (Move)maxMovesPerPly) row[++row[0]] = m;
}

// Type of the man of side standing on s (0 when none of side's men is there).
int pieceTypeOf(Side side, Square s);

// Every pseudo-legal move of side into moveList[ply].
void generateAllMoves(Side side, int ply);
// Non-captures, under-promotions (capturing ones too) and castling into moveList[ply].
void generateQuietMoves(Side side, int ply);
// Captures of men in the side's target set and queen promotions into tacticalList[ply].
void generateCaptures(Side side, int ply, Bitboard whiteTargets, Bitboard blackTargets);
