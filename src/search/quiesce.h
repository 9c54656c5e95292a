// Quiescence search: captures, evasions and quiet checks below the horizon.
#pragma once

#include "board/types.h"
#include "search/scores.h"
#include "search/thread.h"

// Fail-soft score of the position at ply of the thread's board for side;
// standPat is the static evaluation when known, else noStandPat;
// checksAllowed enables quiet checks.
int quiesce(SearchThread& t, Side side, int alpha, int beta, int ply, bool checksAllowed, int standPat);
