// What the layers above use of the search: the move choice, its limits and
// time control, and the tables it keeps between moves.
#pragma once

#include "board/types.h"
#include "search/limits.h"
#include "search/timecontrol.h"

// Chooses the move for the side to move in the game position, or 0 when it
// has none (after printing the result line).
Move think();
// Reallocates both transposition side tables, cleared, to transTableBuckets.
void resizeTransTable();
// Empties the transposition table and the pawn hash table's keys.
void clearTransTable();
// Clears killers, history and hash moves.
void clearSearchTables();
