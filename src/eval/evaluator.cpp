#include "eval/evaluator.h"

#include "board/bitops.h"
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

// An evaluation state for a board outside a search, its pawn hash a single entry.
static EvalState& boardEvalState(const Board& board) {
  static thread_local EvalState e;
  initEvalState(e, board);
  return e;
}

int staticEvaluation(EvalState& e, const Accumulator& acc, Side side, int ply, int alpha, int beta) {
  // Without pawns the hand-written endgame rules decide: they know the
  // drawn material, the mating corners and the bitbases, which the network
  // sees too rarely in its games to learn.
  const Position& p = e.board->position;
  if (!networkEnabled || !(p.whitePawns | p.blackPawns)) return evaluate(e, side, ply, alpha, beta);
  ASSERT(accumulatorIsFresh(p, acc));
  return networkScore(activeNetwork, acc, side, popCount(p.occupied));
}

int boardEvaluation(const Board& board, Side side) {
  static thread_local Accumulator acc;
  if (networkEnabled) refreshAccumulator(activeNetwork, board.position, acc);
  const Side toMove = board.position.sideToMove;
  const int v = staticEvaluation(boardEvalState(board), acc, toMove, 1, -infinityScore, infinityScore);
  return side == toMove ? v : -v;
}

int handWrittenEvaluation(const Board& board, Side side) {
  return evaluate(boardEvalState(board), side, 1, -infinityScore, infinityScore);
}
