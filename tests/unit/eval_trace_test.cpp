// The evaluation's trace: its weights and fixed parts give the evaluation
// exactly, and a position's colour mirror has the opposite trace.
#include <gtest/gtest.h>

#include "eval/evaluate.h"
#include "eval/trace.h"
#include "eval_test_support.h"
#include "test_support.h"

namespace {

// A few positions for the terms the walks rarely reach, and without pawns.
const char* const specialPositions[] = {
    "6k1/8/8/8/8/8/8/2B1KN2 w - - 0 1",                   // no pawns: left to the endgame rules
    "8/4k3/8/2p5/2P5/8/4K3/8 w - - 0 1",                  // kings and pawns: the endgame counts double
    "6k1/5ppp/8/3b4/8/4B3/5PPP/6K1 w - - 0 1",            // opposite-coloured bishops
    "8/8/8/8/8/5k2/7p/7K w - - 0 1",                      // a drawn scale
    "r3k2r/ppp2ppp/8/8/8/8/PPP2PPP/R3K2R w KQkq - 0 1",   // queen-less rooks, castling rights
    "7k/5ppp/8/8/8/8/5PPP/2Q1R1K1 w - - 0 1",             // back rank shut by its own pawns
    "6k1/B4ppp/1p6/8/8/8/5PPP/6K1 w - - 0 1",             // trapped bishop
    "rnbqkbnr/pppppppp/8/8/8/4N3/PPPPPPPP/R1BQKB1R w KQkq - 0 1",   // blocked centre pawn
};

// Checks that the trace of the game position for side gives its evaluation,
// and returns it.
EvalTrace checkedTrace(Side side, const std::string& fen) {
  EvalTrace t;
  const int v = traceEvaluation(game.board, side, 1, t);
  EXPECT_EQ(v, evaluate(gameEval(), side, 1, -infinityScore, infinityScore)) << fen;
  EXPECT_EQ(t.score, side == white ? v : -v) << fen;
  EXPECT_EQ(traceScore(t, evalWeights), t.score) << fen;
  return t;
}

}  // namespace

TEST(EvalTrace, GivesTheEvaluationExactlyAndTheOppositeForTheMirror) {
  initTestEngine();
  std::vector<std::string> fens = variedPositions();
  for (const char* fen : specialPositions) fens.push_back(fen);
  int linear = 0, withEndgameFactor = 0, halved = 0, scaled = 0;
  for (const std::string& fen : fens) {
    ASSERT_TRUE(setUp(fen)) << fen;
    const Side mover = game.board.position.sideToMove;
    const EvalTrace t = checkedTrace(mover, fen);
    checkedTrace(mover ^ 1, fen);
    ASSERT_TRUE(setUp(mirrorFen(fen))) << fen;
    const EvalTrace m = checkedTrace(mover ^ 1, fen);
    EXPECT_EQ(m.score, -t.score) << fen;
    EXPECT_EQ(m.linear, t.linear) << fen;
    if (!t.linear) continue;
    linear++;
    withEndgameFactor += t.egFactor == 2;
    halved += t.halved;
    scaled += t.scale[white] != 64 || t.scale[black] != 64;
    for (int i = 0; i < weightCount; i++) ASSERT_EQ(m.coef[i], -t.coef[i]) << fen << " weight " << i;
    EXPECT_EQ(m.fixedMg, -t.fixedMg) << fen;
    EXPECT_EQ(m.fixedEg, -t.fixedEg) << fen;
    EXPECT_EQ(m.phase, t.phase) << fen;
    EXPECT_EQ(m.scale[white], t.scale[black]) << fen;
  }
  EXPECT_GE(linear, 500);
  EXPECT_GE(withEndgameFactor, 1);
  EXPECT_GE(halved, 1);
  EXPECT_GE(scaled, 1);
}

TEST(EvalTrace, EveryWeightGroupIsNamedOnceInOrder) {
  int next = 0;
  for (int g = 0; g < weightGroupCount; g++) {
    EXPECT_EQ(weightGroups[g].first, next) << weightGroups[g].name;
    next += weightGroups[g].count;
  }
  EXPECT_EQ(next, weightCount);
}
