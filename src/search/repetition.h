// Repetition and fifty-move bookkeeping over a board's key history, shared by
// the game and the search.
#pragma once

#include "board/board.h"
#include "board/types.h"

// Stores the key of record ply at its place in the history.
void recordKey(Board& b, int ply);
// True when the position of record ply occurred before with the same side to
// move since the last irreversible move.
bool isRepetition(const Board& b, int ply);
// True when the game position (record 1) occurs for the third time.
bool gameRepetition(const Board& b);
