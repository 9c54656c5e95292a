// Placeholder evaluation: material and tempo only, until the evaluation lands.
#include "board/plystate.h"
#include "eval/evaltables.h"
#include "eval/evaluate.h"
#include "eval/pawnhash.h"

void initEvalMasks() {}
void resizePawnHash() {}
void clearPawnHash() {}

int evaluate(Side side, int ply, int alpha, int beta) {
  (void)alpha;
  (void)beta;
  int score = plyStack[ply].materialBalance + 10;
  if (side == black) score = plyStack[ply].materialBalance - 10;
  return side == white ? score : -score;
}
