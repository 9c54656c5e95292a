#include "eval/evaluator.h"

#include "board/check.h"
#include "eval/evaluate.h"
#include "eval/network.h"
#include "eval/nnue.h"

// True when the accumulators the search kept for p, move by move, hold what
// a refresh from the men on the board gives: the check of debug builds that
// every incremental update was right.
static bool accumulatorIsFresh(const Position& p, const Accumulator& acc) {
  static thread_local Accumulator fresh;
  refreshAccumulator(activeNetwork, p, fresh);
  return sameAccumulator(fresh, acc);
}

int staticEvaluation(EvalState& e, const Accumulator& acc, Side side, int ply, int alpha, int beta) {
  // Without pawns the hand-written endgame rules decide: they know the
  // drawn material, the mating corners and the bitbases, which the network
  // sees too rarely in its games to learn.
  const Position& p = e.board->position;
  if (!networkEnabled || !(p.whitePawns | p.blackPawns)) return evaluate(e, side, ply, alpha, beta);
  ASSERT(accumulatorIsFresh(p, acc));
  return networkOutput(activeNetwork, acc, side);
}
