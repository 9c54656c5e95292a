// Quiescence search: captures, evasions and quiet checks below the horizon.
#pragma once

#include "board/types.h"

// Tells quiesce that the caller has no static evaluation at hand.
const int noStandPat = -32700;

// Fail-soft score of the position at ply for side; standPat is the static
// evaluation when known, else noStandPat; checksAllowed enables quiet checks.
int quiesce(Side side, int alpha, int beta, int ply, bool checksAllowed, int standPat);
