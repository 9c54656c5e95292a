#include "eval/evaluator.h"

#include "eval/evaluate.h"
#include "eval/network.h"
#include "eval/nnue.h"

int staticEvaluation(EvalState& e, const Accumulator& acc, Side side, int ply, int alpha, int beta) {
  // Without pawns the hand-written endgame rules decide: they know the
  // drawn material, the mating corners and the bitbases, which the network
  // sees too rarely in its games to learn.
  const Position& p = e.board->position;
  if (!networkEnabled || !(p.whitePawns | p.blackPawns)) return evaluate(e, side, ply, alpha, beta);
#ifdef KALVO_CHECK_ACCUMULATORS
  static thread_local Accumulator fresh;
  refreshAccumulator(activeNetwork, p, fresh);
  if (!sameAccumulator(fresh, acc)) __builtin_trap();
#endif
  return networkOutput(activeNetwork, acc, side);
}
