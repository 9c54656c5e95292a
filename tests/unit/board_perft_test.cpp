// Perft against the published counts of the suite, with the from-scratch
// consistency check after every make and unmake.
#include <gtest/gtest.h>

#include "board/types.h"
#include "shell/perft.h"
#include "test_support.h"

static unsigned long long perftFrom(const std::string& fen, int depth, bool verify) {
  EXPECT_TRUE(setUp(fen)) << fen;
  perftVerify = verify;
  perftFailure.clear();
  perftNodes = 0;
  perftNode(position.sideToMove, depth, 1);
  perftVerify = false;
  EXPECT_EQ(perftFailure, "") << fen;
  return perftNodes;
}

TEST(Perft, SuiteToDepthThreeWithConsistencyChecks) {
  auto suite = loadPerftSuite();
  ASSERT_EQ(suite.size(), 126u);
  for (const auto& c : suite)
    for (int d = 1; d <= 3; d++) EXPECT_EQ(perftFrom(c.fen, d, true), c.counts[d - 1]) << c.fen << " depth " << d;
}

TEST(Perft, SuiteDepthFour) {
  for (const auto& c : loadPerftSuite()) EXPECT_EQ(perftFrom(c.fen, 4, false), c.counts[3]) << c.fen;
}
