// Move ordering: the two move pickers, killers, history and the cutoff
// statistics that drive history pruning.
#pragma once

#include "board/movegen.h"
#include "board/types.h"

const int orderingPlies = 51;   // plies 0..50 keep killers and tried moves

// Score bands of the pickers, highest first.
const int hashMoveScore = 2100000000;
const int tacticalBase = 2000000000;
const int tacticalTop = 2099999999;
const int killerScore = 1500000000;
const int pickedScore = -2100000000;   // the move was handed out already

// Sums of depth squared for quiet cutoffs: [type - 1][to].
extern int history[6][64];
// Quiet cutoffs made by such moves: [type - 1][to].
extern int cutoffCount[6][64];
// Quiet moves of this kind tried before another move cut off: [type - 1][to].
extern int failCount[6][64];
// Two killers per ply, the newest first: [ply][0..1].
extern Move killers[orderingPlies][2];
// Moves handed out by nextMove at the current node of a ply: [ply][1..triedCount].
extern Move triedMoves[orderingPlies][moveRowSize];
// Number of entries of triedMoves in use: [ply].
extern int triedCount[orderingPlies];

// Ordering score of a capture or promotion: victim and promotion piece first,
// cheaper attacker first.
int tacticalOrderScore(Move m);
// Next move for a node not in check, 0 when none is left.
Move nextMove(Side side, int ply);
// Next move for a node in check, 0 when none is left; the evasion count is in
// tacticalList[ply][0] after the first call.
Move nextEvasion(Side side, int ply);
// Updates history, killers and cutoff statistics after move cut off at ply.
void recordCutoff(Side side, Move move, int ply, int depth);
// True when moves of this kind fail so often that they may be skipped.
bool historyPrunable(Move move, int depth);
