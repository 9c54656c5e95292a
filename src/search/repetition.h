// Repetition and fifty-move bookkeeping shared by the game and the search.
#pragma once

#include "board/types.h"

// The game clock is capped here so that every index into keyHistory stays in
// range however long a game runs without a capture or pawn move.
const int maxGameClock = 1000;
const int keyHistorySize = maxGameClock + 64;

// Keys of the positions since the last capture or pawn move: [clock].
extern HashKey keyHistory[keyHistorySize];
// Game clock at the start of the current search.
extern int historyBase;

// Stores the key of record ply at its place in the history.
void recordKey(int ply);
// True when the position of record ply occurred before with the same side to
// move since the last irreversible move.
bool isRepetition(int ply);
// True when the game position occurs for the third time.
bool gameRepetition();
