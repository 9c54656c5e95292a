// King safety: king placement, king zones, pawn shelter, shut-in rooks, back
// rank, and the king attack bonus.
#pragma once

// King terms of the position at ply; sets the king zones and attack flags.
void evaluateKings(int ply);
// Shelter penalty of the white / black king from the shelter values.
int whiteShelterPenalty(int ply);
int blackShelterPenalty(int ply);
// Attack bonus of a side whose pieces bearing on the enemy king number
// attackers with the total weight.
int attackBonus(int weight, int attackers);
