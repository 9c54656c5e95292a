// Colour symmetry and pawn-hash consistency of the evaluation over many
// positions.
#include <gtest/gtest.h>

#include "board/plystate.h"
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
const Window windows[] = {{-infinityScore, infinityScore}, {-301, -300}, {-1, 0}, {0, 1}, {150, 151}, {600, 601}};

// Evaluations of the set-up position for both sides and every window, the
// pawn hash cleared before the first call (a miss) and kept for the second (a hit).
std::vector<int> scoresColdAndWarm(Side side) {
  std::vector<int> scores;
  for (const Window& w : windows) {
    clearPawnHash(gameEval());
    const int cold = evaluate(gameEval(), side, 1, w.alpha, w.beta);
    const int warm = evaluate(gameEval(), side, 1, w.alpha, w.beta);
    EXPECT_EQ(cold, warm) << "pawn hash hit differs from the miss";
    scores.push_back(cold);
  }
  return scores;
}

// Composed positions for the terms that the suite and its walks rarely reach:
// draw scales, pawnless endings, unstoppable passers, trapped bishops.
const char* const composedPositions[] = {
    "4k3/8/8/8/8/4P3/r7/4K2R w - - 0 1",          // rook and pawn, king in front
    "1k6/8/8/1P6/8/8/8/2K1R2r w - - 0 1",         // rook and pawn, king on the queening square
    "R7/P5k1/8/8/8/8/r7/4K3 w - - 0 1",           // rook in front of the seventh-rank pawn
    "R7/P5k1/8/8/r7/8/8/4K3 b - - 0 1",
    "8/8/8/4k3/8/4P3/8/2N1K2b w - - 0 1",         // knight and pawn against a bishop
    "k7/P7/8/8/8/8/8/1N2K3 w - - 0 1",            // knight and a7 against the cornered king
    "1k6/8/8/8/P7/8/P7/2B1K3 w - - 0 1",          // wrong bishop
    "k7/8/8/8/8/8/P7/K7 b - - 0 1",               // rook pawn, king in the corner
    "8/8/3KP3/8/8/8/8/k6r w - - 0 1",             // rook against a pawn that holds
    "8/8/3KP3/8/8/8/8/k6r b - - 0 1",
    "8/8/8/4P3/8/8/k7/7K b - - 0 1",              // unstoppable passer
    "7k/8/8/4P3/8/8/8/K7 b - - 0 1",              // caught by the rule of the square
    "7k/8/4n3/4P3/8/8/8/K7 w - - 0 1",            // passer blocked by a knight
    "k7/8/8/8/8/8/8/KBN5 w - - 0 1",              // knight and light bishop
    "k7/8/8/8/8/8/8/KNB5 b - - 0 1",              // knight and dark bishop
    "3r3k/8/5K2/8/8/8/8/R1B5 w - - 0 1",          // rook and bishop against rook
    "8/8/8/3k4/8/8/8/KQQ2qq1 w - - 0 1",          // mop-up keeping the sign
    "8/8/8/2k5/8/8/8/KR6 w - - 0 1",              // rook against the bare king
    "4kb2/p1p1p3/8/8/8/8/PPPPP3/4KB2 w - - 0 1",  // opposite bishops
    "4k3/B7/1p6/8/8/8/8/4K3 w - - 0 1",           // trapped bishop
    "8/8/8/4P3/4k3/8/4P3/2B1K2n w - - 0 1",       // king between pawns of one file
    "rn1qkbnr/ppp1pppp/3p4/8/8/3P4/PPPBPPPP/RN1QKBNR w KQkq - 0 1",   // blocked centre pawns
    "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1",       // back ranks
    "r5k1/5ppp/8/3N4/2P1P3/8/5PPP/6K1 b - - 0 1", // outpost
    "2kr3r/ppp2ppp/8/8/1Q6/8/PPP2PPP/2KR3R w - - 0 1",   // queens and rooks near the kings
};

}  // namespace

TEST(EvalSymmetry, MirroredPositionsScoreAlikeForTheOtherSide) {
  initTestEngine();
  // A small table keeps the many clears cheap.
  const long configuredEntries = pawnHashEntries;
  pawnHashEntries = 1024;
  resizePawnHash(gameEval());
  std::vector<int> treeScores;
  std::vector<std::string> fens = variedPositions(&treeScores);
  ASSERT_GE(fens.size(), 1000u);
  for (const char* fen : composedPositions) {
    ASSERT_TRUE(setUp(fen)) << fen;
    fens.push_back(fen);
    treeScores.push_back(evaluate(gameEval(), white, 1, -infinityScore, infinityScore));
  }
  int checked = 0;
  for (size_t i = 0; i < fens.size(); i++) {
    const std::string& fen = fens[i];
    const std::string mirrored = mirrorFen(fen);
    ASSERT_TRUE(setUp(fen)) << fen;
    EXPECT_EQ(evaluate(gameEval(), white, 1, -infinityScore, infinityScore), treeScores[i]) << "set-up and in-tree evaluations differ: " << fen;
    const std::vector<int> whiteScores = scoresColdAndWarm(white);
    const std::vector<int> blackScores = scoresColdAndWarm(black);
    ASSERT_TRUE(setUp(mirrored)) << mirrored;
    EXPECT_EQ(scoresColdAndWarm(black), whiteScores) << fen << " against " << mirrored;
    EXPECT_EQ(scoresColdAndWarm(white), blackScores) << fen << " against " << mirrored;
    checked++;
  }
  EXPECT_GE(checked, 1000);
  pawnHashEntries = configuredEntries;
  resizePawnHash(gameEval());
}

TEST(EvalSymmetry, MirrorOfTheStartPositionIsItselfWithBlackToMove) {
  EXPECT_EQ(mirrorFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"),
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
  EXPECT_EQ(mirrorFen("4k3/8/8/8/3pP3/8/8/4K2R b K e3 0 1"), "4k2r/8/8/3Pp3/8/8/8/4K3 w k e6 0 1");
}
