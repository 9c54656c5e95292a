// Input read while the engine searches: the UCI "go" limits (nodes, mate,
// searchmoves, infinite, ponder), the words that stop or convert a running
// search, and the xboard words that act during one.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "board/clock.h"
#include "board/output.h"
#include "search/limits.h"
#include "search/pool.h"
#include "search/timecontrol.h"
#include "shell/engineturn.h"
#include "shell/input.h"
#include "shell/listening.h"
#include "shell/shellstate.h"
#include "test_support.h"

using Clock = std::chrono::steady_clock;

static long millisecondsSince(Clock::time_point start) {
  return (long)std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

static std::string lastLineStarting(const std::string& out, const std::string& prefix) {
  std::string last;
  for (const std::string& line : linesOf(out))
    if (line.rfind(prefix, 0) == 0) last = line;
  return last;
}

static int countLinesStarting(const std::string& out, const std::string& prefix) {
  int n = 0;
  for (const std::string& line : linesOf(out)) n += line.rfind(prefix, 0) == 0;
  return n;
}

// Takes the engine's move while another thread sends lines after the given
// delays; returns the output and the time the move took.
static std::string moveWithLinesLater(const std::vector<std::pair<int, std::string>>& later, long& elapsed) {
  resetInput();
  std::thread sender([later] {
    for (const auto& item : later) {
      std::this_thread::sleep_for(std::chrono::milliseconds(item.first));
      queueInputLine(item.second);
    }
  });
  std::string out;
  const Clock::time_point start = Clock::now();
  outputCapture = &out;
  takeEngineTurn();
  outputCapture = nullptr;
  elapsed = millisecondsSince(start);
  sender.join();
  resetInput();
  return out;
}

// Takes the engine's move with line arriving, as from the GUI, just before
// the search's check number at; nodesAfter gets the nodes searched after
// that check, which are only the searches' returns when the line stopped it.
static std::string moveWithLineAtCheck(int at, const std::string& line, uint64_t& nodesAfter) {
  static int checks, target;
  static std::string text;
  static uint64_t nodesAt;
  checks = 0;
  target = at;
  text = line;
  nodesAt = 0;
  const std::string out = turnWithCheck([] {
    if (++checks == target) {
      queueInputLine(text);
      nodesAt = searchNodes();
    }
    serviceSearchInput();
    if (checks < target) searchPool.inputWaiting = true;
  });
  EXPECT_GT(nodesAt, 0u) << "the search ended before the line arrived\n" << out;
  nodesAfter = mainThread().board.nodeCount - nodesAt;
  return out;
}

TEST(Listening, UciWordsDuringTheSearch) {
  // "isready" is answered without stopping; "stop" ends the search with one move.
  std::string out = engineMove("position startpos", "go infinite", {"isready", "stop"});
  std::vector<std::string> lines = linesOf(out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(countLinesStarting(out, "readyok"), 1) << out;
  EXPECT_EQ(countLinesStarting(out, "bestmove"), 1) << out;
  EXPECT_TRUE(std::regex_match(lines.back(), std::regex("bestmove [a-h][1-8][a-h][1-8]( ponder .*)?"))) << out;
  // "quit" ends the search with no move at all.
  out = engineMove("position startpos", "go infinite", {"quit"});
  EXPECT_EQ(countLinesStarting(out, "bestmove"), 0) << out;
  EXPECT_TRUE(session.quitRequested);
  session.quitRequested = false;
  // A new "position" or "go" waits for the next search, with what follows it.
  resetInput();
  queueInputLine("go depth 3");
  queueInputLine("stop");
  runCommand("position startpos");
  runCommand("go infinite");
  searchPool.limits.infinite = false;   // let the first search end by itself
  session.depthLimited = true;
  session.depthLimit = 3;
  std::string first;
  outputCapture = &first;
  playEngineMove();
  outputCapture = nullptr;
  std::string line;
  ASSERT_TRUE(nextInputLine(line));
  EXPECT_EQ(line, "go depth 3");
  ASSERT_TRUE(nextInputLine(line));
  EXPECT_EQ(line, "stop");
}

TEST(Listening, GoLimitsNodesMateAndSearchMoves) {
  // Nodes: the search stops within one check interval of the limit.
  std::string out = engineMove("position startpos", "go nodes 30000");
  std::smatch m;
  const std::string info = lastLineStarting(out, "info depth");
  ASSERT_TRUE(std::regex_search(info, m, std::regex("nodes (\\d+)"))) << out;
  EXPECT_LE(std::stoull(m[1].str()), 30000u + 2048u) << out;
  // Mate: a mate in two ends the search at once, and its line is the last.
  out = engineMove("position fen 1rk2b2/2P4p/p3p3/n3Rpr1/5P2/1NQB4/3RN3/2B1K3 w - - 3 38", "go mate 2");
  const std::string mateLine = lastLineStarting(out, "info depth");
  EXPECT_NE(mateLine.find("score mate 2 "), std::string::npos) << out;
  EXPECT_NE(mateLine.find(" pv d3a6 "), std::string::npos) << out;
  EXPECT_EQ(lastLineStarting(out, "bestmove").rfind("bestmove d3a6", 0), 0u) << out;
  // Searchmoves: only the named moves are searched; illegal ones are skipped.
  out = engineMove("position startpos", "go depth 5 searchmoves a2a3 e2e5 h2h3");
  EXPECT_TRUE(std::regex_match(lastLineStarting(out, "bestmove"), std::regex("bestmove (a2a3|h2h3).*"))) << out;
  for (const std::string& line : linesOf(out))
    if (line.rfind("info depth", 0) == 0) {
      EXPECT_TRUE(std::regex_search(line, std::regex(" pv (a2a3|h2h3) "))) << line;
    }
}

TEST(Listening, InfiniteAndPonderSearchesWaitForTheirWord) {
  // A mate in one is found at once; the move still waits for "stop".
  runCommand("uci");
  runCommand("position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
  runCommand("go infinite");
  long elapsed = 0;
  std::string out = moveWithLinesLater({{300, "isready"}, {100, "stop"}}, elapsed);
  EXPECT_GE(elapsed, 390) << out;
  EXPECT_EQ(countLinesStarting(out, "bestmove a1a8"), 1) << out;
  EXPECT_LT(out.find("readyok"), out.find("bestmove")) << out;
  // A ponder search that has finished its depth moves on "ponderhit".
  runCommand("position startpos");
  runCommand("go ponder depth 4");
  out = moveWithLinesLater({{300, "ponderhit"}}, elapsed);
  EXPECT_GE(elapsed, 290) << out;
  EXPECT_EQ(countLinesStarting(out, "bestmove"), 1) << out;
  // "ponderhit" turns a running ponder search into a timed one: with two
  // seconds on the clock it moves on that clock, timed from the hit, not at
  // once and not never.
  runCommand("position startpos");
  runCommand("go ponder wtime 2000 btime 2000");
  const int64_t beforeHit = nowMilliseconds();
  out = moveWithLinesLater({{400, "ponderhit"}}, elapsed);
  EXPECT_GE(elapsed, 390) << out;
  EXPECT_GE(searchPool.startMs, beforeHit + 400) << out;
  EXPECT_LE(searchPool.time.hard, 2000) << out;
  EXPECT_EQ(countLinesStarting(out, "bestmove"), 1) << out;
}

TEST(Listening, XboardMoveNowAndQuit) {
  initTestEngine();
  if (session.protocol == uciProtocol) session.protocol = consoleProtocol;
  runCommand("xboard");
  runCommand("new");
  runCommand("st 30");
  runCommand("go");
  // Thirty seconds a move: "?" ends the search at the check that reads it.
  uint64_t nodesAfter = 0;
  std::string out = moveWithLineAtCheck(5, "?", nodesAfter);
  EXPECT_LT(nodesAfter, (uint64_t)nodesPerCheck) << out;
  EXPECT_EQ(countLinesStarting(out, "move "), 1) << out;
  runCommand("new");
  runCommand("go");
  out = moveWithLineAtCheck(5, "quit", nodesAfter);
  EXPECT_LT(nodesAfter, (uint64_t)nodesPerCheck) << out;
  EXPECT_EQ(countLinesStarting(out, "move "), 0) << out;
  EXPECT_TRUE(session.quitRequested);
}
