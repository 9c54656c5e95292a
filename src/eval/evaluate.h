// Static evaluation of the global position.
#pragma once

#include "board/types.h"
#include "eval/evalstate.h"

// Score of the position of record ply for side, in centipawns; alpha and beta
// are the caller's window, used only to cut the evaluation short. Traced, it
// evaluates in full, without the pawn hash, and fills e.trace.
template <bool traced = false>
int evaluate(EvalState& e, Side side, int ply, int alpha, int beta);
