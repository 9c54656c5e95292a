// Generators for a side in check and for checking moves.
#pragma once

#include "board/board.h"
#include "board/types.h"

// Replies to check for side into tacticalList[ply].
void generateEvasions(Board& b, Side side, int ply);

// The score generateChecks gives a move of a piece that uncovers a check.
const int discoveredCheckMark = -100;

// Moves that give check into tacticalList[ply]; scores 0 for direct checks and
// discoveredCheckMark for moves of a piece that uncovers a check.
void generateChecks(Board& b, Side side, int ply, Bitboard whiteTargets, Bitboard blackTargets);
