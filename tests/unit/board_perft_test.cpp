// Perft against published counts.
#include <gtest/gtest.h>

#include "board/types.h"
#include "shell/options.h"
#include "shell/perft.h"
#include "test_support.h"

TEST(Perft, SuiteDepthFour) {
  for (const auto& c : loadPerftSuite()) EXPECT_EQ(perftFrom(c.fen, 4, false), c.counts[3]) << c.fen;
}

TEST(Perft, WellKnownPositionsOutsideTheSuiteWithConsistencyChecks) {
  struct { const char* fen; unsigned long long nodes; } cases[] = {
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 43238},
      {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 9467},
      {"r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 9467},
      {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 62379},
      {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 89890},
  };
  for (const auto& c : cases) {
    const int depth = c.nodes == 43238 ? 4 : 3;
    EXPECT_EQ(perftFrom(c.fen, depth, true), c.nodes) << c.fen;
  }
}

TEST(Perft, RookTakenOnItsCornerLosesItsRight) {
  // Positions where a rook is taken on its corner and another rook can reach
  // that corner before castling; counts checked with another engine.
  struct { const char* fen; unsigned long long nodes; } cases[] = {
      {"r1r1k2r/8/8/8/8/8/6q1/R3K3 w Qkq - 0 1", 285529},
      {"r3kr1r/1P6/8/2r5/8/2p5/n7/R3K2R w KQkq - 0 1", 590694},
      {"4k2r/1pn1p1P1/8/2P5/8/8/7r/R3K2R w KQk - 0 1", 419363},
      {"r3kr1r/1p6/3R3R/Q1PP4/1BP3r1/3N3q/p1p5/R1b1K2R w KQkq - 0 1", 2933157},
  };
  for (const auto& c : cases) EXPECT_EQ(perftFrom(c.fen, 4, false), c.nodes) << c.fen;
}

TEST(Perft, Chess960StartPositionsDepthThree) {
  // The 960 start positions, castling in X-FEN; counts from Stockfish.
  setOption("UCI_Chess960", "true");
  const auto starts = loadPerftFile("chess960.epd");
  ASSERT_EQ(starts.size(), 960u);
  for (const auto& c : starts) EXPECT_EQ(perftFrom(c.fen, 3, false), c.counts[2]) << c.fen;
}

TEST(Perft, Chess960CastlingPositionsWithConsistencyChecks) {
  // Kings and rooks on each other's castling squares, castling rooks that
  // shield or block, positions some moves into games: depth 3 with the
  // board checked after every make and unmake, depth 4 without.
  setOption("UCI_Chess960", "true");
  const auto positions = loadPerftFile("chess960-castling.epd");
  ASSERT_GE(positions.size(), 60u);
  for (const auto& c : positions) {
    EXPECT_EQ(perftFrom(c.fen, 3, true), c.counts[2]) << c.fen;
    EXPECT_EQ(perftFrom(c.fen, 4, false), c.counts[3]) << c.fen;
  }
}
