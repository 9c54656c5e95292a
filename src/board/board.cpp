#include "board/board.h"

#include <cstring>

void copyRootPosition(Board& to, const Board& from) {
  to.position = from.position;
  to.castling = from.castling;
  to.plyStack[1] = from.plyStack[1];
  int clock = from.plyStack[1].halfmoveClock;
  if (clock < 0) clock = 0;
  if (clock > maxGameClock) clock = maxGameClock;
  memcpy(to.keyHistory, from.keyHistory, sizeof(HashKey) * (size_t)(clock + 1));
  to.historyBase = from.historyBase;
}
