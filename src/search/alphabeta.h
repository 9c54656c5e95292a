// The alpha-beta node procedure.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/types.h"
#include "search/thread.h"

// Whether a node lies on the principal variation (searched with the full
// window) or off it (a null window, where more is pruned and reduced); off
// it, whether the node is expected to fail high (a cut node: its first good
// move refutes the parent's) or low (an all node, where every move is tried).
enum NodeKind { pvNode, cutNode, allNode };
// Whether a node may try the null move: not right after one, nor in the
// searches that verify a null move or test a move's singularity.
enum NullMoveUse { nullMoveAllowed, nullMoveForbidden };

// Fail-soft principal-variation search of the position at ply (ply >= 1; the
// root search calls it for the positions after the root moves, at ply 2) of
// the thread's board for side, depth plies deep.
int search(SearchThread& t, Side side, int alpha, int beta, int ply, int depth, NullMoveUse nullMove, NodeKind kind);
// ProbCut at a node off the principal variation (not in check), depth plies
// deep: a capture that beats beta by a margin in the capture search and then
// in a shallower search ends the node with that score; searchTheNode otherwise.
int probCut(SearchThread& t, Side side, int beta, int ply, int depth, int staticEval, int rawEval);
// Fills the late-move reduction table (once, before any search).
void initReductions();
// True for a pawn move to the seventh rank that does not lose the pawn: extended.
bool safePawnToSeventh(const Position& p, Side side, Move m);
// True for a pawn move to a square from which no enemy pawn can stop it.
bool passedPawnMove(const Position& p, Side side, int pieceType, Square to);
