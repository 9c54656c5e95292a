// Counting the leaves of the legal move tree.
#pragma once

#include <cstdint>
#include <string>

#include "board/board.h"
#include "board/types.h"

// The legal leaves below ply of a board at the given depth. With failure
// given (or with fullChecks on), the board is checked after every make and
// unmake, and the first inconsistency is written to failure.
uint64_t perftCount(Board& b, Side side, int depth, int ply, std::string* failure);
// Runs perft from record 1 of a board and prints the result line.
void runPerft(Board& b, Side side, int depth);
// Prints each legal root move of record 1 with the leaves below it at the
// given depth, then "Nodes searched: N" (the UCI "go perft" form); returns N.
uint64_t runPerftDivide(Board& b, Side side, int depth);
// Highest depth the command takes (the move lists would allow more).
const int maxPerftDepth = 48;
static_assert(maxPerftDepth <= maxPly - 2, "perft deeper than the move lists");
