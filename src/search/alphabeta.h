// The alpha-beta node procedure.
#pragma once

#include <cstdint>

#include "board/types.h"

// Successful endgame-table probes of the current search.
extern uint64_t tableHits;

// Fail-soft principal-variation search of the position at ply (ply >= 2) for
// side, depth plies deep.
int search(Side side, int alpha, int beta, int ply, int depth, bool nullAllowed, bool pvNode);
// Passes the move at ply: record ply + 1 becomes the position with the other
// side to move.
void makeNullMove(int ply);
// True for a pawn move to a square from which no enemy pawn can stop it.
bool passedPawnMove(Side side, int pieceType, Square to);
