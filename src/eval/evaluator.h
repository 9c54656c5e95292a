// The evaluation's entry points: the static evaluation the search uses (the
// network's while it is switched on and pawns are on the board, the
// hand-written function's otherwise), the same for a board outside a
// search, and the hand-written evaluation alone. The network alone is
// networkEvaluation (eval/nnue.h).
#pragma once

#include "board/board.h"
#include "board/types.h"
#include "eval/accumulator.h"
#include "eval/evalstate.h"

// The search's score of the position of record ply for side, the side to
// move there, in centipawns. acc holds the network's accumulators of that
// position (read only while the network is on); alpha and beta are the
// caller's window, which the hand-written function may use to cut its work
// short.
int staticEvaluation(EvalState& e, const Accumulator& acc, Side side, int ply, int alpha, int beta);
// The search's score of the position of board's record 1 for side (negated
// for the side not to move), over the full window, from nothing.
int boardEvaluation(const Board& board, Side side);
// The hand-written evaluation of the position of board's record 1 for side, over the full window.
int handWrittenEvaluation(const Board& board, Side side);
