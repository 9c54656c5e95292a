// The static evaluation the search uses: the network's while it is switched
// on and pawns are on the board, the hand-written function's otherwise.
#pragma once

#include "board/types.h"
#include "eval/accumulator.h"
#include "eval/evalstate.h"

// Score of the position of record ply for side, the side to move there, in
// centipawns. acc holds the network's accumulators of that position (read
// only while the network is on); alpha and beta are the caller's window,
// which the hand-written function may use to cut its work short.
int staticEvaluation(EvalState& e, const Accumulator& acc, Side side, int ply, int alpha, int beta);
