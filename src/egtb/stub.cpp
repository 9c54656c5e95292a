// Placeholder endgame tables: no information until the tables land.
#include "egtb/tables.h"

void initEndgameIndexTables() {}
bool testDistanceTables() { return false; }
int probeDistanceTableAtRoot(Side side) {
  (void)side;
  return noDistance;
}
int probeEndgameTables(Side side, int ply) {
  (void)side;
  (void)ply;
  return noIndex;
}
void releaseEndgameClasses() {}
