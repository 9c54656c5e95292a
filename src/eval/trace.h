// The evaluation as a sum over its weights: for one position, how often each
// weight counts (white's terms minus black's), the parts that are not linear
// in the weights, and the phase and scale factors that turn the two sums
// into the score. Rebuilt with the same weights, it gives the evaluation
// exactly; the tuner fits the weights through it.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/types.h"
#include "eval/weights.h"

struct EvalTrace {
  int16_t coef[weightCount];   // times each weight counts, white minus black: [EvalWeight]
  int fixedMg, fixedEg;        // the terms kept out of the fit, white's view
  int phase;                   // game phase, 0 (bare) .. 24
  int egFactor;                // 2 when only kings and pawns are left (the endgame counts double), else 1
  bool halved;                 // opposite-coloured bishops halve the score
  int scale[2];                // draw scale in 64ths of a score favouring that side: [side]
  bool linear;                 // false for a position without pawns, which the endgame rules score alone
  int score;                   // the evaluation, white's view
};

// A named run of weights, for the tuner's report and the source it writes.
struct WeightGroup {
  const char* name;
  int first;
  int count;   // 1, 8 (by rank) or 64 (by square)
};
// The groups in the order of EvalWeight.
extern const WeightGroup weightGroups[];
extern const int weightGroupCount;

// A fixed number or table of weights.h, for the source the tuner writes.
struct FixedNumbers {
  const char* name;
  const int* values;
  int count;      // 1 for a single number
  bool board;     // a SquareTable written as a board
};
// Every fixed number and table, in the order weights.cpp defines them.
extern const FixedNumbers fixedNumbers[];
extern const int fixedNumbersCount;

// Evaluates the position of record ply of board for side over the full
// window and fills trace; returns the evaluation from side's view. Uses no
// pawn hash.
int traceEvaluation(const Board& board, Side side, int ply, EvalTrace& trace);
// The white-view score that trace gives with these weights: the same
// integer steps as the evaluation, so the weights it was made with give
// trace.score exactly.
int traceScore(const EvalTrace& trace, const ScorePair* weights);
