// Static exchange evaluation and the pin test.
#pragma once

#include "board/types.h"


// Expected material gain for side from the exchange that move starts on its
// target square (0 as first gain for a quiet move).
int staticExchange(const Position& p, Side side, Move move);
// ORs into attackers the slider of either side that reaches the target through
// square, looking away from the target in direction.
void addXrayAttackers(const Position& p, Square square, int direction, Bitboard& attackers);
// 1 when square is the only man between the king of kingSide on kingSquare and
// an enemy slider on their common line.
int isPinned(const Position& p, Side kingSide, Square kingSquare, Square square);
