// The principal variation and the thinking lines.
#pragma once

#include "board/types.h"

const int pvRows = 52;

// Best line found from each ply: [ply][ply .. pvLength[ply]].
extern Move pvTable[pvRows][pvRows];
// Index of the last valid entry of each row, ply - 1 for an empty line: [ply].
extern int pvLength[pvRows];

// Empties the line of a ply.
inline void clearPv(int ply) { pvLength[ply] = ply - 1; }
// The line of ply becomes move followed by the line of ply + 1.
void updatePv(int ply, Move move);
// Prints one thinking line for the root line in the active protocol's form.
void printInfo(int depth, int score);
// Prints the "info currmove" line of a root move (its place counted from 1).
void printCurrentMove(Move move, int number);
