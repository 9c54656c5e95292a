// Consistency test of a move word built from outside (book moves).
#pragma once

#include "board/board.h"
#include "board/types.h"

// 1 when move fits the position of record ply for side: the right man on from, a
// reachable or capturable target, castling conditions with a safe path.
int validateMove(const Board& b, Side side, Move move, int ply);
