// The limits of one search, set by the protocol layer that starts it.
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
  uint64_t softNodes = 0;            // the iteration that passes this many nodes is the last; 0: none
  int mateMoves = 0;                 // stop once a mate in this many moves is proven; 0: none
  int multiPv = 1;                   // lines to search and show (at most the root moves)
  int strengthElo = 0;               // above 0: play at about this Elo (search/strength.h)
  uint64_t strengthSeed = 0;         // the noise of that choice; the search advances it
  int searchMoveCount = 0;           // above 0: only searchMoves[0 .. count) are searched at the root
  Move searchMoves[maxSearchMoves];
};

// No limit beyond the clock: the state of every plain search.
void clearSearchLimits();
