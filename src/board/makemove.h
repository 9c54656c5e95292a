// Playing a move on the global position and taking it back.
#pragma once

#include "board/types.h"

// Castling rights kept when a man leaves a square: [square].
extern const int castleMask[64];

// Plays a pseudo-legal move of side at ply, writes record ply + 1 and
// halfmoveClock[ply]; returns 1 when the mover's king is safe afterwards.
// The caller always unmakes, legal or not, unless it keeps the move.
int makeMove(Side side, Move move, int ply);
// Restores every bitboard to its state before makeMove(side, move, ply).
void unmakeMove(Side side, Move move, int ply);
