// Counting the leaves of the legal move tree.
#pragma once

#include <cstdint>
#include <string>

#include "board/board.h"
#include "board/types.h"

// Leaves counted by the current run.
extern uint64_t perftNodes;
// The first inconsistency a run with fullChecks on found, empty when none.
extern std::string perftFailure;

// Counts the legal leaves below ply of a board at the given depth into perftNodes.
void perftNode(Board& b, Side side, int depth, int ply);
// Runs perft from record 1 of a board and prints the result line.
void runPerft(Board& b, Side side, int depth);
// Highest depth the command takes (the move lists would allow more).
const int maxPerftDepth = 48;
static_assert(maxPerftDepth <= maxPly - 2, "perft deeper than the move lists");
