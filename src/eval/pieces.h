// Piece activity: knights, bishops, rooks and queens, with the count of
// pieces bearing on each king.
#pragma once

#include "eval/evalstate.h"

// Adds the piece terms of the position at ply to mgScore and egScore and
// fills the four king attack counters (traced: also counts the weights in
// e.trace).
template <bool traced = false>
void evaluatePieces(EvalState& e, int ply);
