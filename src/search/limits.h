// The limits of one search and the signals that end it, shared by the search
// and the protocol layer that starts, watches and stops it.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/types.h"

// Most root moves a "searchmoves" list can name.
const int maxSearchMoves = 256;

struct SearchLimits {
  bool infinite = false;             // no clock ends the search and no move is played before "stop"
  int depth = maxPly;                // the deepest iteration, at most maxPly
  uint64_t nodes = 0;                // stop after about this many nodes; 0: no limit
  int mateMoves = 0;                 // stop once a mate in this many moves is proven; 0: none
  int searchMoveCount = 0;           // above 0: only searchMoves[0 .. count) are searched at the root
  Move searchMoves[maxSearchMoves];
};

// Limits of the search in progress or about to start; cleared by clearSearchLimits.
extern SearchLimits searchLimits;
// The search ends: set by the clock, the node limit or a command read meanwhile.
extern std::atomic<bool> stopSearch;
// A line of input arrived that the running search has not looked at yet.
extern std::atomic<bool> inputWaiting;
// Looks at the lines that arrived during a search; installed by the protocol
// layer, called by the search's periodic check when inputWaiting is set.
extern void (*pollInput)();

// No limit beyond the clock: the state of every plain search.
void clearSearchLimits();
