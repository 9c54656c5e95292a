// The statistics the generator reports for every class it writes.
#pragma once

#include "egtb/classes.h"

// Reports, for every file of a solved class, its positions and the wins,
// draws and losses of the side to move, and the longest win.
void printStats(const EndgameClass& c);
