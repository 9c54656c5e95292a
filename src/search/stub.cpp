// Placeholder search: plays the first legal move, until the search lands.
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/output.h"
#include "board/plystate.h"
#include "search/repetition.h"
#include "search/search.h"

double searchStart;
double lastClockReading;
HashKey keyHistory[keyHistorySize];
int historyBase;

void recordKey(int ply) { keyHistory[historyBase + ply - 1] = plyStack[ply].hashKey; }
bool isRepetition(int ply) {
  (void)ply;
  return false;
}
bool gameRepetition() {
  int n = 0;
  for (int i = 0; i < halfmoveClock[0] && i < keyHistorySize; i++)
    if (keyHistory[i] == plyStack[1].hashKey) n++;
  return n >= 2;
}

Move think() {
  Side side = position.sideToMove;
  generateAllMoves(side, 1);
  for (Move i = 1; i <= moveList[1][0]; i++) {
    Move m = moveList[1][i];
    int legal = makeMove(side, m, 1);
    unmakeMove(side, m, 1);
    if (legal) return m;
  }
  if (plyStack[1].inCheck)
    sendLine(side == white ? "0-1 {Black Mates}" : "1-0 {White Mates}");
  else
    sendLine("1/2-1/2 {StaleMate}");
  return 0;
}
void timeBudget() {}
void resizeTransTable() {}
void clearTransTable() {}
void clearSearchTables() {}
