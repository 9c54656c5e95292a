#include "search/limits.h"

#include "search/pool.h"


void clearSearchLimits() {
  searchPool.limits.infinite = false;
  searchPool.limits.depth = maxPly;
  searchPool.limits.nodes = 0;
  searchPool.limits.softNodes = 0;
  searchPool.limits.mateMoves = 0;
  searchPool.limits.multiPv = 1;
  searchPool.limits.strengthElo = 0;
  searchPool.limits.searchMoveCount = 0;
}
