// King safety: king placement, king zones, pawn shelter, shut-in rooks, back
// rank, and the king attack bonus.
#pragma once

#include "eval/evalstate.h"

// King terms of the position at ply; sets the king zones and attack flags
// (traced: also counts the weights in e.trace).
template <bool traced = false>
void evaluateKings(EvalState& e, int ply);
// Shelter penalty of the king of side from its shelter values.
int shelterPenalty(EvalState& e, Side side, int ply);
// Attack bonus of a side whose pieces bearing on the enemy king number
// attackers with the total weight.
int attackBonus(int weight, int attackers);
