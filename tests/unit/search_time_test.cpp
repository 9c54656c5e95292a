// The time budget's arithmetic and the thinking line's exact text.
#include <gtest/gtest.h>

#include <regex>

#include "board/clock.h"
#include "board/output.h"
#include "board/plystate.h"
#include "search/alphabeta.h"
#include "search/limits.h"
#include "search/pool.h"
#include "search/pv.h"
#include "search/repetition.h"
#include "search/search.h"
#include "search/timecontrol.h"
#include "search/transtable.h"
#include "shell/shellstate.h"
#include "shell/thinking.h"
#include "test_support.h"

// Soft and hard limits in milliseconds from the clock, the increment, the
// moves to go and the overhead.
TEST(TimeBudget, LimitsFromTheClock) {
  struct Case {
    TimeMode mode;
    int64_t clock, increment, moveTime;
    int toGo, overhead;
    int64_t soft, hard, extendedSoft;
  } cases[] = {
      // 10 s + 0.1 s at the start: a twentieth of the clock above the reserve
      // (five overheads and half the increment) plus the whole increment.
      {wholeGame, 10000, 100, 0, 0, 30, 588, 1764, 1176},
      {wholeGame, 300000, 0, 0, 0, 30, 14991, 44973, 29982},
      {wholeGame, 1000, 10, 0, 0, 30, 50, 150, 100},
      // The clock down to the reserve: a quarter of the increment, so the
      // clock grows back; three increments above the reserve spend it whole.
      {wholeGame, 200, 100, 0, 0, 30, 25, 75, 50},
      {wholeGame, 530, 100, 0, 0, 30, 115, 345, 230},
      // A clock below the overhead: nothing to spend, whatever the increment.
      {wholeGame, 20, 100, 0, 0, 30, 0, 0, 0},
      {wholeGame, 3000, 0, 0, 0, 5000, 0, 0, 0},
      // An increment larger than the clock: a share of it until the clock
      // holds the cushion, and the hard limit well inside the clock.
      {wholeGame, 10500, 10000, 0, 0, 30, 4096, 8376, 8192},
      // Moves to go: one move left may take nine tenths, forty share it.
      {movesPerPeriod, 5000, 0, 0, 1, 30, 4473, 4473, 4473},
      {movesPerPeriod, 10000, 0, 0, 40, 30, 245, 735, 490},
      // A period of zero moves spends as a whole game does.
      {movesPerPeriod, 3000, 0, 0, 0, 30, 141, 423, 282},
      {wholeGame, 1000, 0, 0, 0, 0, 50, 150, 100},
      // Zero and negative fields spend nothing.
      {wholeGame, 0, 0, 0, 0, 30, 0, 0, 0},
      {wholeGame, -500, -100, 0, 0, 30, 0, 0, 0},
      // A fixed time per move, less the overhead, is both limits.
      {fixedTimePerMove, 0, 0, 500, 0, 30, 470, 470, 470},
      {fixedTimePerMove, 0, 0, 20, 0, 30, 0, 0, 0},
      {fixedTimePerMove, 0, 0, -7, 0, 30, 0, 0, 0},
      {fixedTimePerMove, 0, 0, 1LL << 40, 0, 30, (1LL << 40) - 30, (1LL << 40) - 30, (1LL << 40) - 30},
  };
  for (const Case& c : cases) {
    const TimeSettings s = {c.mode, c.toGo, c.toGo, c.clock, c.increment, c.moveTime, c.overhead};
    const TimeLimits l = computeTimeLimits(s);
    const std::string what = std::to_string(c.mode) + " " + std::to_string(c.clock) + "+" +
                             std::to_string(c.increment) + " to go " + std::to_string(c.toGo);
    EXPECT_EQ(l.soft, c.soft) << what;
    EXPECT_EQ(l.hard, c.hard) << what;
    EXPECT_EQ(l.extendedSoft, c.extendedSoft) << what;
    EXPECT_EQ(l.normalSoft, l.soft) << what;
    EXPECT_FALSE(l.extended) << what;
    EXPECT_EQ(l.softRules, c.mode != fixedTimePerMove) << what;
    // Never beyond the clock less the overhead.
    if (c.mode != fixedTimePerMove) {
      EXPECT_LE(l.hard, c.clock - c.overhead > 0 ? c.clock - c.overhead : 0) << what;
    }
  }
}

TEST(TimeBudget, PeriodCountsDownAndExtensionComesOnce) {
  session.time = {movesPerPeriod, 40, 0, 300000, 0, 0, 30};
  timeBudget(session.time);
  EXPECT_EQ(session.time.movesToGo, 39);
  EXPECT_EQ(searchPool.time.soft, 299820 / 40);
  extendTime();
  EXPECT_TRUE(searchPool.time.extended);
  EXPECT_EQ(searchPool.time.soft, 2 * (299820 / 40));
  extendTime();   // already extended: nothing changes
  EXPECT_EQ(searchPool.time.soft, 2 * (299820 / 40));
  endTimeExtension();
  EXPECT_FALSE(searchPool.time.extended);
  EXPECT_EQ(searchPool.time.soft, 299820 / 40);
  // The clock check: not up at once, up once the hard limit has passed (the
  // search's start put back by it rather than waited for).
  SearchThread& t = mainThread();
  session.time = {fixedTimePerMove, 0, 0, 0, 0, 3600000, 30};
  timeBudget(session.time);
  startSearchClock();
  t.board.nodesToTimeCheck = -3;
  EXPECT_FALSE(timeUp());
  checkSearchLimits(t);
  EXPECT_EQ(t.board.nodesToTimeCheck, nodesPerCheck);
  EXPECT_FALSE(searchPool.stop);
  searchPool.startMs -= searchPool.time.hard;
  EXPECT_TRUE(timeUp());
  checkSearchLimits(t);
  EXPECT_TRUE(searchPool.stop);
}

// Prints one info line for a root line of the given moves after the given
// milliseconds, with the table empty (hashfull 0) unless entries are asked for.
static std::string infoFor(int64_t milliseconds, uint64_t nodes, int score, std::vector<Move> line,
                           const char* fen = "4k3/P7/8/8/8/8/4P3/4K1N1 w - - 0 1", LineBound bound = exactLine) {
  setUp(fen);
  SearchThread& t = rootThread();
  t.board.historyBase = 0;
  t.board.nodeCount = nodes;
  t.selDepth = 9;
  t.root.multiPv = 1;
  t.pvLength[1] = (int)line.size();
  for (size_t i = 0; i < line.size(); i++) t.pvTable[1][i + 1] = line[i];
  // The line shows whole milliseconds: printed again until it was printed
  // inside the millisecond asked for, however loaded the machine.
  std::string out;
  for (int attempt = 0; attempt < 100; attempt++) {
    out.clear();
    searchPool.startMs = nowMilliseconds() - milliseconds;
    outputCapture = &out;
    t.root.reporter = protocolReporter();
    keepRootLine(t);
    reportIteration(t, 7, score, bound);
    outputCapture = nullptr;
    if (nowMilliseconds() - searchPool.startMs == milliseconds) break;
  }
  return out;
}

// The line shown stops after a move that ends the game in a draw and before
// one that cannot be played; the expected reply comes from the same line.
TEST(InfoLine, LineStopsWhereTheGameEnds) {
  initTestEngine();
  session.showThinking = true;
  session.protocol = uciProtocol;
  mainThread().tbHits = 0;
  const Move g1f3 = makeMoveWord(sq("g1"), sq("f3"), knight, 0, 0), e8d8 = makeMoveWord(sq("e8"), sq("d8"), king, 0, 0),
             f3g1 = makeMoveWord(sq("f3"), sq("g1"), knight, 0, 0), d8e8 = makeMoveWord(sq("d8"), sq("e8"), king, 0, 0);
  const char* start = "4k3/8/8/8/8/8/8/4K1N1 w - - 0 1";
  // Back to the start position: a repetition.
  EXPECT_EQ(infoFor(0, 9, 0, {g1f3, e8d8, f3g1, d8e8, g1f3}, start),
            "info depth 7 seldepth 9 score cp 0 nodes 9 hashfull 0 time 0 pv g1f3 e8d8 f3g1 d8e8 \n");
  EXPECT_EQ(ponderMove(mainThread(), g1f3), e8d8);
  EXPECT_EQ(ponderMove(mainThread(), f3g1), 0u);
  // A move that is not legal where it stands ends the line before it.
  EXPECT_EQ(infoFor(0, 9, 0, {g1f3, g1f3}, start), "info depth 7 seldepth 9 score cp 0 nodes 9 hashfull 0 time 0 pv g1f3 \n");
  EXPECT_EQ(ponderMove(mainThread(), g1f3), 0u);
  // The hundredth half-move without a capture or pawn move: fifty-move rule.
  setUp(start);
  game.board.plyStack[1].halfmoveClock = 98;
  SearchThread& t = rootThread();
  t.board.historyBase = 0;
  t.board.nodeCount = 9;
  t.root.multiPv = 1;
  t.pvLength[1] = 3;
  t.pvTable[1][1] = g1f3;
  t.pvTable[1][2] = e8d8;
  t.pvTable[1][3] = f3g1;
  std::string out;
  outputCapture = &out;
  t.root.reporter = protocolReporter();
  keepRootLine(t);
  reportIteration(t, 7, 0, exactLine);
  outputCapture = nullptr;
  EXPECT_EQ(out.substr(out.find(" pv ")), " pv g1f3 e8d8 \n");
}

// The UCI line's fields in Stockfish's order, times in milliseconds, the
// speed once the time is above zero, the bound after the score; xboard's
// line keeps its form, its time in centiseconds.
TEST(InfoLine, UciAndXboardForms) {
  initTestEngine();
  clearHashTables();
  const Move e2e4 = makeMoveWord(sq("e2"), sq("e4"), pawn, 0, 0), e8d8 = makeMoveWord(sq("e8"), sq("d8"), king, 0, 0),
             g1f3 = makeMoveWord(sq("g1"), sq("f3"), knight, 0, 0);
  const Move a7a8r = makeMoveWord(sq("a7"), sq("a8"), pawn, 0, rook) | promotionFlag;
  const char* fen = "4k3/P7/8/8/8/8/4P3/4K1N1 w - - 0 1";
  session.showThinking = true;
  session.protocol = uciProtocol;
  mainThread().tbHits = 0;
  EXPECT_EQ(infoFor(425, 1234567, 35, {e2e4, e8d8, g1f3}),
            "info depth 7 seldepth 9 score cp 35 nodes 1234567 nps 2904863 hashfull 0 time 425 pv e2e4 e8d8 g1f3 \n");
  EXPECT_EQ(infoFor(0, 1000, mateInOneScore, {}), "info depth 7 seldepth 9 score mate 1 nodes 1000 hashfull 0 time 0 pv \n");
  EXPECT_EQ(infoFor(1, 1000, matedScore(3), {a7a8r}),
            "info depth 7 seldepth 9 score mate -1 nodes 1000 nps 1000000 hashfull 0 time 1 pv a7a8r \n");
  EXPECT_EQ(infoFor(3, 10, mateZone, {}), "info depth 7 seldepth 9 score cp 32000 nodes 10 nps 3333 hashfull 0 time 3 pv \n");
  EXPECT_EQ(infoFor(0, 10, mateZone + 1, {}), "info depth 7 seldepth 9 score mate 350 nodes 10 hashfull 0 time 0 pv \n");
  EXPECT_EQ(infoFor(0, 10, mateInOneScore - 2, {}), "info depth 7 seldepth 9 score mate 2 nodes 10 hashfull 0 time 0 pv \n");
  // Bounds of a re-search, marked as Stockfish marks them.
  EXPECT_EQ(infoFor(7, 70, 35, {e2e4}, fen, lowerBoundLine),
            "info depth 7 seldepth 9 score cp 35 lowerbound nodes 70 nps 10000 hashfull 0 time 7 pv e2e4 \n");
  EXPECT_EQ(infoFor(7, 70, -35, {e2e4}, fen, upperBoundLine),
            "info depth 7 seldepth 9 score cp -35 upperbound nodes 70 nps 10000 hashfull 0 time 7 pv e2e4 \n");
  // Long searches show their time; table hits appear when there are any.
  mainThread().tbHits = 3;
  EXPECT_EQ(infoFor(20000000000, 10, 5, {}),
            "info depth 7 seldepth 9 score cp 5 nodes 10 nps 0 hashfull 0 tbhits 3 time 20000000000 pv \n");
  mainThread().tbHits = 0;
  // Large node counts do not overflow the speed.
  EXPECT_EQ(infoFor(1000, 50000000000ull, 0, {}),
            "info depth 7 seldepth 9 score cp 0 nodes 50000000000 nps 50000000000 hashfull 0 time 1000 pv \n");
  // The win, draw and loss chances stand between the score and the nodes.
  session.showWdl = true;
  const std::string wdl = infoFor(0, 10, 0, {});
  EXPECT_TRUE(std::regex_match(wdl, std::regex("info depth 7 seldepth 9 score cp 0 wdl \\d+ \\d+ \\d+ nodes 10 hashfull 0 time 0 pv \n")))
      << wdl;
  session.showWdl = false;
  session.protocol = xboardProtocol;
  EXPECT_EQ(infoFor(425, 1234567, 35, {e2e4, e8d8, g1f3}), "7 35 42 1234567 e2e4 e8d8 g1f3 \n");
  EXPECT_EQ(infoFor(0, 5, mateInOneScore, {}), "7 32766 0 5 \n");
  EXPECT_EQ(infoFor(0, 5, matedScore(3), {}), "7 -32765 0 5 \n");
  session.showThinking = false;
  EXPECT_EQ(infoFor(0, 5, 0, {e2e4}), "");
}

// hashfull counts the sampled entries this search's generation stored: none
// in an empty table, some after a search, none once the generation moves on.
TEST(InfoLine, HashFullCountsThisSearchsEntries) {
  initTestEngine();
  clearHashTables();
  EXPECT_EQ(transTableHashFull(), 0);
  const std::string out = engineMove("position startpos", "go depth 8");
  const std::string last = out.substr(out.rfind("info depth 8 "));
  const int shown = std::stoi(last.substr(last.find("hashfull ") + 9));
  EXPECT_GT(shown, 0) << out;
  EXPECT_LE(shown, 1000) << out;
  EXPECT_EQ(transTableHashFull(), shown);
  searchGeneration = (searchGeneration + 1) % (maxSearchGeneration + 1);
  EXPECT_EQ(transTableHashFull(), 0);
}
