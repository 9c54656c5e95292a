// Perft of the whole suite against its published counts, with the
// from-scratch consistency check after every make and unmake. Slow.
#include <gtest/gtest.h>

#include "test_support.h"

TEST(Perft, SuiteToDepthThreeWithConsistencyChecks) {
  auto suite = loadPerftSuite();
  ASSERT_EQ(suite.size(), 126u);
  for (const auto& c : suite)
    for (int d = 1; d <= 3; d++) EXPECT_EQ(perftFrom(c.fen, d, true), c.counts[d - 1]) << c.fen << " depth " << d;
}
