// Static exchange evaluation and the pin test.
#pragma once

#include "board/types.h"


// Expected material gain for side from the exchange that move starts on its
// target square (0 as first gain for a quiet move).
int staticExchange(const Position& p, Side side, Move move);
// 1 when square is the only man between the king of kingSide on kingSquare and
// an enemy slider on their common line.
int isPinned(const Position& p, Side kingSide, Square kingSquare, Square square);
