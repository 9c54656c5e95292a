#include "search/repetition.h"

#include "board/plystate.h"

// The search writes at historyBase + ply - 1 for plies up to maxMakePly, and
// historyBase never exceeds the capped game clock.
static_assert(maxGameClock + plyStackSize <= keyHistorySize, "key history too short for the search");

void recordKey(Board& b, int ply) { b.keyHistory[b.historyBase + ply - 1] = b.plyStack[ply].hashKey; }

bool isRepetition(const Board& b, int ply) {
  const int current = b.historyBase + ply - 1;
  int oldest = current - b.plyStack[ply].halfmoveClock;
  if (oldest < 0) oldest = 0;
  const HashKey key = b.plyStack[ply].hashKey;
  for (int i = current - 2; i >= oldest; i -= 2)
    if (b.keyHistory[i] == key) return true;
  return false;
}

bool gameRepetition(const Board& b) {
  int clock = b.plyStack[1].halfmoveClock;
  if (clock > keyHistorySize) clock = keyHistorySize;
  int n = 0;
  for (int i = 0; i < clock; i++)
    if (b.keyHistory[i] == b.plyStack[1].hashKey) n++;
  return n >= 2;
}
