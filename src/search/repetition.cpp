#include "search/repetition.h"

#include "board/plystate.h"

// The search writes at historyBase + ply - 1 for plies up to maxMakePly, and
// historyBase never exceeds the capped game clock.
static_assert(maxGameClock + plyStackSize <= keyHistorySize, "key history too short for the search");

HashKey keyHistory[keyHistorySize];
int historyBase;

void recordKey(int ply) { keyHistory[historyBase + ply - 1] = plyStack[ply].hashKey; }

bool isRepetition(int ply) {
  const int current = historyBase + ply - 1;
  int oldest = current - halfmoveClock[ply - 1];
  if (oldest < 0) oldest = 0;
  const HashKey key = plyStack[ply].hashKey;
  for (int i = current - 2; i >= oldest; i -= 2)
    if (keyHistory[i] == key) return true;
  return false;
}

bool gameRepetition() {
  int clock = halfmoveClock[0];
  if (clock > keyHistorySize) clock = keyHistorySize;
  int n = 0;
  for (int i = 0; i < clock; i++)
    if (keyHistory[i] == plyStack[1].hashKey) n++;
  return n >= 2;
}
