// King safety: king placement, king zones, pawn shelter, shut-in rooks, back
// rank, and the king attack bonus.
#pragma once

#include "eval/evalstate.h"

// King terms of the position at ply; sets the king zones and attack flags.
void evaluateKings(EvalState& e, int ply);
// Shelter penalty of the white / black king from the shelter values.
int whiteShelterPenalty(EvalState& e, int ply);
int blackShelterPenalty(EvalState& e, int ply);
// Attack bonus of a side whose pieces bearing on the enemy king number
// attackers with the total weight.
int attackBonus(int weight, int attackers);
