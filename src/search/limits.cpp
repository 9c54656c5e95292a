#include "search/limits.h"

bool depthLimited = false;
int depthLimit = maxPly;
SearchLimits searchLimits;
std::atomic<bool> stopSearch{false};
std::atomic<bool> inputWaiting{false};
void (*pollInput)() = nullptr;

void clearSearchLimits() {
  searchLimits.infinite = false;
  searchLimits.nodes = 0;
  searchLimits.mateMoves = 0;
  searchLimits.searchMoveCount = 0;
}
