// The principal variation and the thinking lines.
#pragma once

#include "board/types.h"
#include "search/thread.h"

// How thinking lines look: the UCI form (UCI and console) or the xboard form.
enum ThinkingForm { uciThinking, xboardThinking };
// Written by the protocol commands, read when lines are printed.
extern ThinkingForm thinkingForm;
// Print thinking lines at all (xboard post / nopost).
extern bool showThinking;
// Print "info currmove" lines in deep iterations (UCI only).
extern bool showCurrentMoves;

// Empties the line of a ply.
inline void clearPv(SearchThread& t, int ply) { t.pvLength[ply] = ply - 1; }
// The line of ply becomes move followed by the line of ply + 1.
void updatePv(SearchThread& t, int ply, Move move);
// Number of moves of the thread's root line that can be shown: the line
// stops before a move that cannot be played and after one that ends the
// game in a draw (fifty-move rule, repetition). Called with the board at the root.
int playablePvLength(SearchThread& t);
// The reply the main thread's root line expects after best, or 0 when it has none.
Move ponderMove(Move best);
// Takes the thread's root line as the one to show, and prints it as a
// thinking line in the active protocol's form (unless thinking is off), with
// the nodes of every thread.
void printInfo(SearchThread& t, int depth, int score);
// Prints the "info currmove" line of a root move (its place counted from 1).
void printCurrentMove(Move move, int number);
