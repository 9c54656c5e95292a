// Perft of the whole suite against its published counts, with the
// from-scratch consistency check after every make and unmake. Slow.
#include <gtest/gtest.h>

#include "shell/options.h"
#include "test_support.h"

TEST(Perft, SuiteToDepthThreeWithConsistencyChecks) {
  auto suite = loadPerftSuite();
  ASSERT_EQ(suite.size(), 126u);
  for (const auto& c : suite)
    for (int d = 1; d <= 3; d++) EXPECT_EQ(perftFrom(c.fen, d, true), c.counts[d - 1]) << c.fen << " depth " << d;
}

TEST(Perft, Chess960StartPositionsToDepthFour) {
  setOption("UCI_Chess960", "true");
  const auto starts = loadPerftFile("chess960.epd");
  ASSERT_EQ(starts.size(), 960u);
  for (const auto& c : starts) EXPECT_EQ(perftFrom(c.fen, 4, false), c.counts[3]) << c.fen;
}

TEST(Perft, Chess960StartPositionsToDepthThreeWithConsistencyChecks) {
  setOption("UCI_Chess960", "true");
  for (const auto& c : loadPerftFile("chess960.epd"))
    for (int d = 1; d <= 3; d++) EXPECT_EQ(perftFrom(c.fen, d, true), c.counts[d - 1]) << c.fen << " depth " << d;
}
