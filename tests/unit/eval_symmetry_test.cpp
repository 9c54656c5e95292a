// Colour symmetry and pawn-hash consistency of the evaluation over many
// positions.
#include <gtest/gtest.h>

#include "board/plystate.h"
#include "board/settings.h"
#include "eval/evaluate.h"
#include "eval/pawnhash.h"
#include "eval_test_support.h"
#include "test_support.h"

namespace {

struct Window {
  int alpha, beta;
};
// The full window and null windows around a few scores, so that the lazy exit
// is taken in some positions and not in others.
const Window windows[] = {{-32700, 32700}, {-301, -300}, {-1, 0}, {0, 1}, {150, 151}, {600, 601}};

// Evaluations of the set-up position for both sides and every window, the
// pawn hash cleared before the first call (a miss) and kept for the second (a hit).
std::vector<int> scoresColdAndWarm(Side side) {
  std::vector<int> scores;
  for (const Window& w : windows) {
    clearPawnHash();
    const int cold = evaluate(side, 1, w.alpha, w.beta);
    const int warm = evaluate(side, 1, w.alpha, w.beta);
    EXPECT_EQ(cold, warm) << "pawn hash hit differs from the miss";
    scores.push_back(cold);
  }
  return scores;
}

}  // namespace

TEST(EvalSymmetry, MirroredPositionsScoreAlikeForTheOtherSide) {
  initTestEngine();
  // A small table keeps the many clears cheap.
  const long configuredEntries = pawnHashEntries;
  pawnHashEntries = 1024;
  resizePawnHash();
  std::vector<int> treeScores;
  const std::vector<std::string> fens = variedPositions(&treeScores);
  ASSERT_GE(fens.size(), 1000u);
  int checked = 0;
  for (size_t i = 0; i < fens.size(); i++) {
    const std::string& fen = fens[i];
    const std::string mirrored = mirrorFen(fen);
    ASSERT_TRUE(setUp(fen)) << fen;
    EXPECT_EQ(evaluate(white, 1, -32700, 32700), treeScores[i]) << "set-up and in-tree evaluations differ: " << fen;
    const std::vector<int> whiteScores = scoresColdAndWarm(white);
    const std::vector<int> blackScores = scoresColdAndWarm(black);
    ASSERT_TRUE(setUp(mirrored)) << mirrored;
    EXPECT_EQ(scoresColdAndWarm(black), whiteScores) << fen << " against " << mirrored;
    EXPECT_EQ(scoresColdAndWarm(white), blackScores) << fen << " against " << mirrored;
    checked++;
  }
  EXPECT_GE(checked, 1000);
  pawnHashEntries = configuredEntries;
  resizePawnHash();
}

TEST(EvalSymmetry, MirrorOfTheStartPositionIsItselfWithBlackToMove) {
  EXPECT_EQ(mirrorFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"),
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
  EXPECT_EQ(mirrorFen("4k3/8/8/8/3pP3/8/8/4K2R b K e3 0 1"), "4k2r/8/8/3Pp3/8/8/8/4K3 w k e6 0 1");
}
