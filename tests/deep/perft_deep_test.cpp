// The slow perft run, outside `make test`: the six well-known positions to
// depth 5 or 6, the whole suite to depth 5, the from-scratch consistency
// check after every make and unmake to depth 4 on the well-known positions,
// and Chess960: the 960 start positions to depth 5 and every twentieth to
// depth 6, the castling positions to depth 5.
#include <gtest/gtest.h>

#include "board/types.h"
#include "shell/options.h"
#include "shell/perft.h"
#include "test_support.h"

namespace {

struct KnownCase {
  const char* name;
  const char* fen;
  int depth;
  unsigned long long nodes;
  unsigned long long depthFourNodes;
};

// Published counts of the positions every perft is checked against.
const KnownCase knownCases[] = {
    {"start", startPositionFen, 6, 119060324ull, 197281ull},
    {"Kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5,
     193690690ull, 4085603ull},
    {"position 3", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 6, 11030083ull, 43238ull},
    {"position 4", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 5,
     15833292ull, 422333ull},
    {"position 4 mirrored", "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 5,
     15833292ull, 422333ull},
    {"position 5", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 5, 89941194ull,
     2103487ull},
    {"position 6", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 5,
     164075551ull, 3894594ull},
};

}  // namespace

TEST(PerftDeep, WellKnownPositions) {
  for (const KnownCase& c : knownCases)
    EXPECT_EQ(perftFrom(c.fen, c.depth, false), c.nodes) << c.name << " depth " << c.depth;
}

TEST(PerftDeep, WellKnownPositionsWithConsistencyChecks) {
  for (const KnownCase& c : knownCases)
    EXPECT_EQ(perftFrom(c.fen, 4, true), c.depthFourNodes) << c.name;
}

TEST(PerftDeep, SuiteDepthFive) {
  const auto suite = loadPerftSuite();
  ASSERT_EQ(suite.size(), 126u);
  for (const auto& c : suite) {
    ASSERT_GE(c.counts.size(), 5u) << c.fen;
    EXPECT_EQ(perftFrom(c.fen, 5, false), c.counts[4]) << c.fen;
  }
}

TEST(PerftDeep, Chess960StartPositionsDepthFive) {
  setOption("UCI_Chess960", "true");
  const auto starts = loadPerftFile("chess960.epd");
  ASSERT_EQ(starts.size(), 960u);
  for (const auto& c : starts) EXPECT_EQ(perftFrom(c.fen, 5, false), c.counts[4]) << c.fen;
}

TEST(PerftDeep, Chess960StartPositionsDepthSixEveryTwentieth) {
  setOption("UCI_Chess960", "true");
  const auto starts = loadPerftFile("chess960.epd");
  ASSERT_EQ(starts.size(), 960u);
  for (size_t i = 0; i < starts.size(); i += 20)
    EXPECT_EQ(perftFrom(starts[i].fen, 6, false), starts[i].counts[5]) << starts[i].fen;
}

TEST(PerftDeep, Chess960CastlingPositionsDepthFive) {
  setOption("UCI_Chess960", "true");
  for (const auto& c : loadPerftFile("chess960-castling.epd")) EXPECT_EQ(perftFrom(c.fen, 5, false), c.counts[4]) << c.fen;
}
