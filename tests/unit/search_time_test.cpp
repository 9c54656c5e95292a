// The time budget's arithmetic and the thinking line's exact text.
#include <gtest/gtest.h>

#include "board/clock.h"
#include "board/counters.h"
#include "board/output.h"
#include "board/settings.h"
#include "board/plystate.h"
#include "search/alphabeta.h"
#include "search/limits.h"
#include "search/pv.h"
#include "search/repetition.h"
#include "search/search.h"
#include "search/timecontrol.h"
#include "test_support.h"

TEST(TimeBudget, AllowancesAndClockIntervals) {
  struct Case {
    int mode, movesPerPeriod, toGo, clock, increment;
    int allowance, interval, extended;
    bool extension;
    int toGoAfter;
  } cases[] = {
      // Moves per period: 40 to go with 300 s; one move to go with 10 s.
      {0, 40, 40, 30000, 0, 750, 250000, 15000, true, 39},
      {0, 40, 1, 1000, 0, 700, 250000, 500, false, 0},
      // Interval bands: 150 and 200 read every 1000 nodes, 201 every 100000.
      {0, 40, 40, 6000, 0, 150, 1000, 3000, true, 39},
      {0, 40, 40, 8000, 0, 200, 1000, 4000, true, 39},
      {0, 40, 40, 8040, 0, 201, 100000, 4020, true, 39},
      // A period exhausted: refilled from the moves per period.
      {0, 30, 0, 9000, 0, 300, 100000, 4500, true, 29},
      // A period of zero moves spends a thirtieth, never divides by zero.
      {0, 0, 0, 3000, 0, 100, 1000, 1500, true, -1},
      // Whole game with 2 s increment; the increment is ignored below 10 s.
      {1, 0, 0, 6000, 2, 500, 250000, 3000, true, 0},
      {1, 0, 0, 900, 2, 30, 100000, 450, false, 0},
      {1, 0, 0, 30000, 0, 1000, 250000, 15000, true, 0},
      // An overrun clock gives an empty allowance in every mode.
      {1, 0, 0, -500, 0, 0, 100000, 0, false, 0},
      {0, 40, 20, -500, 0, 0, 1000, 0, false, 19},
  };
  for (const Case& c : cases) {
    timeMode = c.mode;
    movesPerControl = c.movesPerPeriod;
    movesToGo = c.toGo;
    clockCentiseconds = c.clock;
    incrementSeconds = c.increment;
    timeBudget();
    EXPECT_EQ(timeAllowance, c.allowance) << c.mode << " " << c.toGo << " " << c.clock;
    EXPECT_EQ(extendedAllowance, c.extended) << c.mode << " " << c.toGo << " " << c.clock;
    EXPECT_EQ(extensionAllowed, c.extension) << c.mode << " " << c.toGo << " " << c.clock;
    EXPECT_EQ(movesToGo, c.toGoAfter) << c.mode << " " << c.toGo << " " << c.clock;
    EXPECT_FALSE(timeExtended);
  }
}

TEST(TimeBudget, FixedTimePerMove) {
  timeMode = 3;
  secondsPerMove = 10;
  movesToGo = 5;
  timeBudget();
  EXPECT_EQ(timeAllowance, 1000);
  EXPECT_FALSE(extensionAllowed);
  EXPECT_EQ(movesToGo, 5);
  secondsPerMove = 2000000000;   // no overflow into a negative allowance
  timeBudget();
  EXPECT_GT(timeAllowance, 0);
}

TEST(TimeBudget, ExtensionOnceAndClockCheck) {
  timeMode = 0;
  movesPerControl = 40;
  movesToGo = 40;
  clockCentiseconds = 30000;
  timeBudget();
  extendTime();
  EXPECT_TRUE(timeExtended);
  EXPECT_EQ(timeAllowance, 15000);
  EXPECT_EQ(savedAllowance, 750);
  timeAllowance = 100;
  extendTime();   // already extended: nothing changes
  EXPECT_EQ(timeAllowance, 100);
  searchStart = wallClockDays();
  nodesToTimeCheck = -3;
  timeAllowance = 1000;
  EXPECT_FALSE(timeUp());
  checkSearchLimits();
  EXPECT_EQ(nodesToTimeCheck, nodesPerCheck);
  EXPECT_FALSE(stopSearch);
  searchStart = wallClockDays() - 2000.0 / centisecondsPerDay;
  EXPECT_TRUE(timeUp());
  checkSearchLimits();
  EXPECT_TRUE(stopSearch);
  stopSearch = false;
}

// Prints one info line for a root line of the given moves after t centiseconds.
static std::string infoFor(double centiseconds, uint64_t nodes, int score, std::vector<Move> line,
                           const char* fen = "4k3/P7/8/8/8/8/4P3/4K1N1 w - - 0 1") {
  setUp(fen);
  historyBase = 0;
  searchStart = wallClockDays() - centiseconds / centisecondsPerDay;
  nodeCount = nodes;
  pvLength[1] = (int)line.size();
  for (size_t i = 0; i < line.size(); i++) pvTable[1][i + 1] = line[i];
  std::string out;
  outputCapture = &out;
  printInfo(7, score);
  outputCapture = nullptr;
  return out;
}

// The line shown stops after a move that ends the game in a draw and before
// one that cannot be played; the expected reply comes from the same line.
TEST(InfoLine, LineStopsWhereTheGameEnds) {
  initTestEngine();
  showThinking = true;
  xboardMode = false;
  tableHits = 0;
  const Move g1f3 = makeMoveWord(6, 21, 2, 0, 0), e8d8 = makeMoveWord(60, 59, 6, 0, 0),
             f3g1 = makeMoveWord(21, 6, 2, 0, 0), d8e8 = makeMoveWord(59, 60, 6, 0, 0);
  const char* start = "4k3/8/8/8/8/8/8/4K1N1 w - - 0 1";
  // Back to the start position: a repetition.
  EXPECT_EQ(infoFor(0.5, 9, 0, {g1f3, e8d8, f3g1, d8e8, g1f3}, start),
            "info depth 7 time 0 nodes 9 score cp 0 pv g1f3 e8d8 f3g1 d8e8 \n");
  EXPECT_EQ(ponderMove(g1f3), e8d8);
  EXPECT_EQ(ponderMove(f3g1), 0u);
  // A move that is not legal where it stands ends the line before it.
  EXPECT_EQ(infoFor(0.5, 9, 0, {g1f3, g1f3}, start), "info depth 7 time 0 nodes 9 score cp 0 pv g1f3 \n");
  EXPECT_EQ(ponderMove(g1f3), 0u);
  // The hundredth half-move without a capture or pawn move: fifty-move rule.
  setUp(start);
  halfmoveClock[0] = 98;
  nodeCount = 9;
  pvLength[1] = 3;
  pvTable[1][1] = g1f3;
  pvTable[1][2] = e8d8;
  pvTable[1][3] = f3g1;
  std::string out;
  outputCapture = &out;
  printInfo(7, 0);
  outputCapture = nullptr;
  EXPECT_EQ(out.substr(out.find(" pv ")), " pv g1f3 e8d8 \n");
  halfmoveClock[0] = 0;
}

TEST(InfoLine, UciAndXboardForms) {
  initTestEngine();
  const Move e2e4 = makeMoveWord(12, 28, 1, 0, 0), e8d8 = makeMoveWord(60, 59, 6, 0, 0),
             g1f3 = makeMoveWord(6, 21, 2, 0, 0);
  const Move a7a8r = makeMoveWord(48, 56, 1, 0, 4) | promotionFlag;
  showThinking = true;
  xboardMode = false;
  tableHits = 0;
  EXPECT_EQ(infoFor(42.5, 1234567, 35, {e2e4, e8d8, g1f3}),
            "info depth 7 time 420 nodes 1234567 nps 2939445 score cp 35 pv e2e4 e8d8 g1f3 \n");
  EXPECT_EQ(infoFor(0.5, 1000, 32699, {}), "info depth 7 time 0 nodes 1000 score mate 1 pv \n");
  EXPECT_EQ(infoFor(0.5, 1000, -32698, {a7a8r}), "info depth 7 time 0 nodes 1000 score mate -1 pv a7a8r \n");
  EXPECT_EQ(infoFor(0.5, 10, 32000, {}), "info depth 7 time 0 nodes 10 score cp 32000 pv \n");
  EXPECT_EQ(infoFor(0.5, 10, 32001, {}), "info depth 7 time 0 nodes 10 score mate 383 pv \n");
  EXPECT_EQ(infoFor(0.5, 10, 32697, {}), "info depth 7 time 0 nodes 10 score mate 2 pv \n");
  // Long searches show time 0; table hits appear when there are any.
  tableHits = 3;
  EXPECT_EQ(infoFor(2000000, 10, 5, {}), "info depth 7 time 0 nodes 10 score cp 5 tbhits 3 pv \n");
  tableHits = 0;
  // Large node counts do not overflow the speed.
  EXPECT_EQ(infoFor(100.5, 50000000000ull, 0, {}),
            "info depth 7 time 1000 nodes 50000000000 nps 50000000000 score cp 0 pv \n");
  xboardMode = true;
  EXPECT_EQ(infoFor(42.5, 1234567, 35, {e2e4, e8d8, g1f3}), "7 35 42 1234567 e2e4 e8d8 g1f3 \n");
  EXPECT_EQ(infoFor(0.5, 5, 32699, {}), "7 32766 0 5 \n");
  EXPECT_EQ(infoFor(0.5, 5, -32698, {}), "7 -32765 0 5 \n");
  showThinking = false;
  EXPECT_EQ(infoFor(0.5, 5, 0, {e2e4}), "");
  showThinking = true;
  xboardMode = false;
}
