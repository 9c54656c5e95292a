// Endgame evaluation: draw scale factors for material the general terms
// misjudge, and the evaluation of positions without pawns.
#pragma once

#include "board/types.h"
#include "eval/evalstate.h"

// Lowers whiteScale and blackScale for drawish material and placements.
void setDrawScales(EvalState& e, Side side, int ply);
// In king and pawn against king and rook, whether the pawn of pawnSide holds
// the draw, side being the side to move.
bool pawnHoldsRook(EvalState& e, Side pawnSide, Side side);
// Final white-view score of a position without pawns, left in mgScore.
void evaluatePawnless(EvalState& e, Side side, int ply);
