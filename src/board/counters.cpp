#include "board/counters.h"

uint64_t nodeCount;
int nodesToTimeCheck;
