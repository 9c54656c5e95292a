// Solving one material by retrograde analysis, once every material it
// converts into (by a capture or a promotion) is solved.
#pragma once

#include "tablegen/materials.h"

// Solves m unless it is solved: exact distances to mate for the three-man
// materials, the exact set of the strong side's wins for the others.
void solve(Material& m);
