// The principal variation and the iteration reports made of it.
#pragma once

#include "board/types.h"
#include "search/thread.h"

// Empties the line of a ply.
inline void clearPv(SearchThread& t, int ply) { t.pvLength[ply] = ply - 1; }
// The line of ply becomes move followed by the line of ply + 1.
void updatePv(SearchThread& t, int ply, Move move);
// Number of moves of a root line line[1 .. length] that can be shown: the
// line stops before a move that cannot be played and after one that ends
// the game in a draw (fifty-move rule, repetition). Called with the board at
// the root.
int playablePvLength(SearchThread& t, const Move* line, int length);
// The line of the root's best move so far becomes the thread's root line,
// the one the move played and the reply expected are read from: with one
// line shown, the line of pvTable[1]; with several, the first of them.
void keepRootLine(SearchThread& t);
// The reply the thread's root line expects after best; when the line ends
// there, the move the transposition table keeps for the position after it;
// 0 when neither has a legal one.
Move ponderMove(SearchThread& t, Move best);
// Hands the thread's root line with its score and the nodes of every thread
// to the thread's reporter, when it has one; keeps nothing.
void reportIteration(SearchThread& t, int depth, int score, LineBound bound);
// The line being searched with a score outside its window, to the reporter:
// with one line the root line (the best so far), with several the line of
// index pvIndex, shown as place pvIndex + 1 (unless it is not shown); keeps
// nothing.
void reportBound(SearchThread& t, int score, LineBound bound);
// Line index of several becomes the thread's line of that place in this
// iteration, with its score and what that score is.
void keepLine(SearchThread& t, int index, int score, LineBound bound);
// Reports the first shownLines of several lines, in their order, each with
// its place, its iteration and its score; keeps nothing.
void reportLines(SearchThread& t);
