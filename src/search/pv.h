// The principal variation and the iteration reports made of it.
#pragma once

#include "board/types.h"
#include "search/thread.h"

// Empties the line of a ply.
inline void clearPv(SearchThread& t, int ply) { t.pvLength[ply] = ply - 1; }
// The line of ply becomes move followed by the line of ply + 1.
void updatePv(SearchThread& t, int ply, Move move);
// Number of moves of the thread's root line that can be shown: the line
// stops before a move that cannot be played and after one that ends the
// game in a draw (fifty-move rule, repetition). Called with the board at the root.
int playablePvLength(SearchThread& t);
// The reply the thread's root line expects after best, or 0 when it has none.
Move ponderMove(SearchThread& t, Move best);
// Takes the thread's root line as the one to show and hands it, with the
// nodes of every thread, to the thread's reporter when it has one.
void reportIteration(SearchThread& t, int depth, int score);
// Line index of several becomes the thread's root line of this iteration
// with its score.
void keepLine(SearchThread& t, int index, int score);
// Reports every one of several lines, best first, each with its place, its
// iteration and its score; the first becomes the root line.
void reportLines(SearchThread& t);
