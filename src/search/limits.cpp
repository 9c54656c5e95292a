#include "search/limits.h"

SearchLimits searchLimits;
std::atomic<bool> stopSearch{false};
std::atomic<bool> inputWaiting{false};
void (*pollInput)() = nullptr;

void clearSearchLimits() {
  searchLimits.infinite = false;
  searchLimits.depth = maxPly;
  searchLimits.nodes = 0;
  searchLimits.mateMoves = 0;
  searchLimits.searchMoveCount = 0;
}
