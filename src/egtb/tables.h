// Endgame tables: distance tables probed on disk at the root and bitbases
// probed in memory in the tree and the evaluation.
#pragma once

#include "board/types.h"

// "No information" from the bitbase probe.
const int noIndex = 1000000000;
// "No answer" from the root distance-table probe.
const int noDistance = 127;

// Builds the king-placement index tables; part of start-up table building.
void initEndgameIndexTables();
// True when the KQK and KRK distance files exist in egtbPath.
bool testDistanceTables();
// Distance-table answer for the game position after a root move, seen from
// the side to move: 127 none, 0 draw, n win in n, -n loss in n, -126 mated.
int probeDistanceTableAtRoot(Side side);
// Score from white's view for the position at ply, or noIndex.
int probeEndgameTables(Side side, int ply);
// Releases every class loaded on demand.
void releaseEndgameClasses();
