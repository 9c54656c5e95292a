// Iterative deepening and the root search.
#pragma once

#include "board/board.h"
#include "board/types.h"
#include "search/report.h"
#include "search/thread.h"

// Builds the thread's root moves (t.root.moves), scores each by the capture
// search, sorts them best first and drops the illegal ones.
void prepareRootMoves(SearchThread& t, Side side);
// One iteration over the root list in the window (alpha, beta): the best
// score, alpha when no move rises above it (its best move stays 0), or a
// score at or above beta as soon as a move reaches it.
int rootSearch(SearchThread& t, Side side, int depth, int alpha, int beta);
// Chooses the move for the side to move in the game position; the main
// thread searches, with the helpers when there are any, and reports to
// reporter (nullptr: to nobody). The game board is not changed.
ThinkResult think(const Board& game, const SearchReporter* reporter);
