// The principal variation and the thinking lines.
#pragma once

#include "board/types.h"

const int pvRows = 52;

// Best line found from each ply: [ply][ply .. pvLength[ply]].
extern Move pvTable[pvRows][pvRows];
// Index of the last valid entry of each row, ply - 1 for an empty line: [ply].
extern int pvLength[pvRows];

// The root line of the last thinking line, printed or not: [1 .. rootLineLength].
extern Move rootLine[pvRows];
extern int rootLineLength;

// Empties the line of a ply.
inline void clearPv(int ply) { pvLength[ply] = ply - 1; }
// The line of ply becomes move followed by the line of ply + 1.
void updatePv(int ply, Move move);
// Number of moves of the root line that can be shown: the line stops before
// a move that cannot be played and after one that ends the game in a draw
// (fifty-move rule, repetition). Called with the board at the root.
int playablePvLength();
// The reply the root line expects after best, or 0 when it has none.
Move ponderMove(Move best);
// Takes the root line of the search as the one to show, and prints it as a
// thinking line in the active protocol's form (unless thinking is off).
void printInfo(int depth, int score);
// Prints the "info currmove" line of a root move (its place counted from 1).
void printCurrentMove(Move move, int number);
