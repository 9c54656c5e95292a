// Search counters that make and the null move bump at every node.
#pragma once

#include <cstdint>

// Moves made since the search started, illegal ones and null moves included.
extern uint64_t nodeCount;
// Nodes left before the search reads the clock again.
extern int nodesToTimeCheck;
