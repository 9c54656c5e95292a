// The engine's move choice.
#pragma once

#include "board/types.h"

// Wall clock (days) when the current search started.
extern double searchStart;
// Wall clock (days) at the last info line or clock check of the search.
extern double lastClockReading;

// Chooses the move for the side to move in the game position, or 0 when it
// has none (after printing the result line).
Move think();
// Turns the time settings into the allowance of the next search.
void timeBudget();
// Reallocates both transposition side tables, cleared, to transTableBuckets.
void resizeTransTable();
// Empties the transposition table and the pawn hash table's keys.
void clearTransTable();
// Clears killers, history and hash moves.
void clearSearchTables();
