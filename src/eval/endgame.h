// Endgame evaluation: draw scale factors for material the general terms
// misjudge, and the evaluation of positions without pawns.
#pragma once

#include "board/types.h"
#include "eval/evalstate.h"

// Lowers whiteScale and blackScale for drawish material and placements.
void setDrawScales(EvalState& e, Side side, int ply);
// In king and pawn against king and rook, whether the pawn holds the draw.
bool whitePawnHoldsRook(EvalState& e, Side side);
bool blackPawnHoldsRook(EvalState& e, Side side);
// Final white-view score of a position without pawns, left in mgScore.
void evaluatePawnless(EvalState& e, Side side, int ply);
