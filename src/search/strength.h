// Playing below full strength (UCI_LimitStrength, UCI_Elo): a budget of
// nodes for each move and a choice among the best root lines with noise,
// both set by the Elo asked, so that one setting plays alike on any machine
// and at any time control. The scale is calibrated by matches against
// engines of known rating (docs/strength.md).
#pragma once

#include <cstdint>

#include "search/thread.h"

// The Elo range offered; the top is the full engine, which has no limit.
const int strengthMinElo = 1200;
const int strengthMaxElo = 3300;
// Root lines searched to choose among when the strength is limited.
const int strengthLines = 4;

// Nodes a move may search at elo (0: no limit).
uint64_t strengthNodes(int elo);
// The most centipawns the noise adds to a line's score at elo.
int strengthNoise(int elo);
// The line played among lines[0 .. count) (sorted best first, each with
// its first move) at elo: the best of score plus noise drawn from seed,
// which advances.
int weakenedLine(const RootLine* lines, int count, int elo, uint64_t& seed);
