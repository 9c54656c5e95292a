// Iterative deepening and the root search.
#pragma once

#include "board/types.h"

// Depth of the iteration in progress.
extern int iterationDepth;
// The move think returns.
extern Move rootBestMove;
// The first root move of this iteration fell more than the margin below the last score.
extern bool rootFailLow;
// rootFailLow of the last finished iteration.
extern bool lastIterationFailLow;
// A later root move beat the null window in this iteration.
extern bool rootResearched;
// The quiescence order showed one clearly best root move.
extern bool easyMove;
// A distance-table probe at the root found a win for the engine.
extern bool rootTableWin;
// A quiet root move was scored by the distance tables.
extern bool rootTableResolved;

// Builds, scores, sorts and prunes the root list in moveList[1] with the
// quiescence scores in tacticalScore[1].
void prepareRootMoves(Side side);
// One iteration over the root list; the best score, or -32700.
int rootSearch(Side side, int depth);
// Moves a root move to the first place, keeping the order of the others.
void moveToFront(Move move);
