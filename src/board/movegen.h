// Pseudo-legal move generators writing into per-ply move lists.
#pragma once

#include "board/board.h"
#include "board/types.h"


// Appends a move to a row unless the row is full.
inline void appendMove(Move* row, Move m) {
  if (row[0] < (Move)maxMovesPerPly) row[++row[0]] = m;
}

// Type of the man of side standing on s (0 when none of side's men is there).
int pieceTypeOf(const Position& p, Side side, Square s);

// Every pseudo-legal move of side into moveList[ply].
void generateAllMoves(Board& b, Side side, int ply);
// Non-captures, under-promotions (capturing ones too) and castling into moveList[ply].
void generateQuietMoves(Board& b, Side side, int ply);
// Captures of men in the side's target set and queen promotions into tacticalList[ply].
void generateCaptures(Board& b, Side side, int ply, Bitboard whiteTargets, Bitboard blackTargets);
