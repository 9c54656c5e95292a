// The search with helper threads: mates found, a legal move after "stop",
// and the thread count changed between and during searches.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "board/output.h"
#include "search/pool.h"
#include "search/search.h"
#include "shell/engineturn.h"
#include "shell/gamemove.h"
#include "shell/input.h"
#include "shell/shellstate.h"
#include "test_support.h"

// The move of a "bestmove" line of the output, or "".
static std::string bestMoveOf(const std::string& out) {
  for (const std::string& line : linesOf(out))
    if (line.rfind("bestmove ", 0) == 0) return line.substr(9, line.find(' ', 9) == std::string::npos ? std::string::npos : line.find(' ', 9) - 9);
  return "";
}

// True when text names a legal move of the side to move in fen.
static bool legalIn(const std::string& fen, const std::string& text) {
  setUp(fen);
  return legalMoveFromText(text) != 0;
}

TEST(SearchThreads, TwoThreadsFindKnownMates) {
  struct Case {
    const char* fen;
    const char* move;
  } cases[] = {
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8"},
      {"r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", "d5f6"},
      {"6k1/pp4p1/2p5/2bp4/8/P5Pb/1P3rrP/2BRRN1K b - - 0 1", "g2g1"},
      {"r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1", "f8c5"},
  };
  runCommand("uci");
  runCommand("setoption name Threads value 2");
  ASSERT_EQ(searchPool.threadCount, 2);
  for (const Case& c : cases) {
    const std::string out = playMove(std::string("position fen ") + c.fen, "go depth 8");
    EXPECT_EQ(bestMoveOf(out), c.move) << c.fen << "\n" << out;
    EXPECT_NE(out.find("score mate"), std::string::npos) << out;
  }
}

TEST(SearchThreads, StopWithHelpersRunningGivesALegalMove) {
  runCommand("uci");
  runCommand("setoption name Threads value 3");
  const char* fen = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8";
  // "stop" read at the first check of the main thread.
  std::string out = playMove(std::string("position fen ") + fen, "go infinite", {"stop"});
  std::string move = bestMoveOf(out);
  EXPECT_TRUE(legalIn(fen, move)) << out;
  // "stop" after the helpers have searched a while.
  runCommand(std::string("position fen ") + fen);
  runCommand("go infinite");
  resetInput();
  std::thread sender([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    queueInputLine("stop");
  });
  out.clear();
  outputCapture = &out;
  playEngineMove();
  outputCapture = nullptr;
  sender.join();
  resetInput();
  move = bestMoveOf(out);
  EXPECT_TRUE(legalIn(fen, move)) << out;
  // The nodes shown count every thread: more than the main thread's own.
  EXPECT_GT(searchNodes(), mainThread().board.nodeCount);
}

TEST(SearchThreads, ThreadCountAndHashChangeBetweenAndDuringSearches) {
  runCommand("uci");
  for (const int n : {4, 1, 3, 2}) {
    runCommand("setoption name Threads value " + std::to_string(n));
    EXPECT_EQ(searchPool.threadCount, n);
    runCommand("setoption name Hash value " + std::to_string(n));
    const std::string out = playMove("position startpos moves e2e4", "go depth 6");
    EXPECT_TRUE(legalIn("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", bestMoveOf(out))) << out;
  }
  // Out of range: nothing changes.
  for (const char* line : {"setoption name Threads value 0", "setoption name Threads value 257",
                           "setoption name Threads value x"})
    runCommand(line);
  EXPECT_EQ(searchPool.threadCount, 2);
  // During a search the change waits in the queue for the search to end.
  runCommand("position startpos");
  runCommand("go infinite");
  resetInput();
  queueInputLine("setoption name Threads value 4");
  queueInputLine("stop");
  std::string out;
  outputCapture = &out;
  playEngineMove();
  outputCapture = nullptr;
  EXPECT_EQ(searchPool.threadCount, 2);
  std::string line;
  ASSERT_TRUE(nextInputLine(line));
  EXPECT_EQ(line, "setoption name Threads value 4");
  runCommand(line);
  EXPECT_EQ(searchPool.threadCount, 4);
}
