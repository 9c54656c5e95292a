// The alpha-beta node procedure.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/types.h"
#include "search/thread.h"

// Fail-soft principal-variation search of the position at ply (ply >= 2) of
// the thread's board for side, depth plies deep.
int search(SearchThread& t, Side side, int alpha, int beta, int ply, int depth, bool nullAllowed, bool pvNode);
// Fills the late-move reduction table (once, before any search).
void initReductions();
// True for a pawn move to the seventh rank that does not lose the pawn: extended.
bool safePawnToSeventh(const Position& p, Side side, Move m);
// True for a pawn move to a square from which no enemy pawn can stop it.
bool passedPawnMove(const Position& p, Side side, int pieceType, Square to);
