// The EPD test runner: the best-move parser, verdicts, counts and every way
// a run ends.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "search/timecontrol.h"
#include "shell/epd.h"
#include "shell/shellstate.h"
#include "test_support.h"

struct ParseCase {
  const char* text;   // what follows "bm"
  int outcome;
  std::vector<BestMove> moves;
};

static const Square b5 = 33, d5 = 35, d7 = 51, a3 = 16, b3 = 17, c3 = 18, g6 = 46, b2 = 9, e4 = 28, h7 = 55, e8 = 60;

TEST(EpdParser, BestMoveLists) {
  const ParseCase cases[] = {
      {" Bxb5+;", bestMovesRead, {{bishop, b5}}},
      {" exd5;", bestMovesRead, {{pawn, d5}}},
      {" Nbd7;", bestMovesRead, {{knight, d7}}},
      {" R1a3;", bestMovesRead, {{rook, a3}}},
      {" Qg6 Rxb2 e4; id \"x\";", bestMovesRead, {{queen, g6}, {rook, b2}, {pawn, e4}}},
      {" Qh7#;", bestMovesRead, {{queen, h7}}},
      {" Kb3", bestMovesRead, {{king, b3}}},
      // Only three are kept; the fourth is read and dropped.
      {" a3 b3 c3 Qd5;", bestMovesRead, {{pawn, a3}, {pawn, b3}, {pawn, c3}}},
      {" e8=Q;", bestMovesBadChar, {{pawn, e8}}},
      {" O-O;", bestMovesBadChar, {}},
      {" Qg6 O-O-O;", bestMovesBadChar, {{queen, g6}}},
      {" a3 b3 c3 d4=Q;", bestMovesBadChar, {{pawn, a3}, {pawn, b3}, {pawn, c3}}},
      {" Pe4;", bestMovesBadChar, {}},
      {" e9;", bestMovesBadSquare, {}},
      {" Nb", bestMovesBadSquare, {}},
      {" Qa;", bestMovesBadSquare, {}},
      {" ;", bestMovesNone, {}},
      {" + 1 x;", bestMovesNone, {}},
      {"", bestMovesNone, {}},
      {"; Qg6", bestMovesNone, {}},
  };
  for (const ParseCase& c : cases) {
    BestMove moves[maxBestMoves];
    int count = -1;
    EXPECT_EQ(parseBestMoves(c.text, moves, count), c.outcome) << c.text;
    ASSERT_EQ(count, (int)c.moves.size()) << c.text;
    for (int k = 0; k < count; k++) {
      EXPECT_EQ(moves[k].pieceType, c.moves[k].pieceType) << c.text;
      EXPECT_EQ(moves[k].target, c.moves[k].target) << c.text;
    }
  }
}

// Runs the runner on a file with these lines and returns its own lines (the
// search's thinking lines left out).
static std::string runOn(const std::string& text, int seconds = 0) {
  const std::string name = testFilePath("epd_runner_", ".epd");
  std::ofstream(name, std::ios::binary) << text;
  if (session.protocol == xboardProtocol) session.protocol = consoleProtocol;
  const std::string out = runCommand("epdtest " + name + " " + std::to_string(seconds));
  std::istringstream lines(out);
  std::string line, kept;
  while (std::getline(lines, line)) {
    for (const char* own : {"Solved", "Not Solved!", "Tested ", "Error in BestMove tag!",
                            "Not found any Bm tag!", "File not found!", "Illegal position!"})
      if (line.rfind(own, 0) == 0) {
        kept += line + "\n";
        break;
      }
  }
  return kept;
}

static const std::string onlyKb1 = "k7/8/8/8/8/8/6r1/K7 w - - bm Kb1; id \"only move\";\n";
static const std::string notKb1 = "k7/8/8/8/8/8/6r1/K7 w - - bm Ka2 Kxg2;\n";

// The summary line with its figures replaced by N where they depend on the search.
static std::string summaryShape(const std::string& text) {
  std::string out;
  bool digits = false;
  const size_t at = text.find("Searched ");
  for (size_t i = 0; i < text.size(); i++) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (at != std::string::npos && i > at && digit) {
      if (!digits) out += 'N';
    } else {
      out += text[i];
    }
    digits = digit;
  }
  return out;
}

TEST(EpdRunner, VerdictsCountsAndSummary) {
  initTestEngine();
  session.time.mode = movesPerPeriod;
  session.time.moveTime = 7000;
  const std::string out = runOn(onlyKb1 + notKb1 + onlyKb1);
  EXPECT_EQ(summaryShape(out),
            "Solved!\nSolved 1 from 1\nNot Solved!\nSolved 1 from 2\nSolved!\nSolved 2 from 3\n"
            "Tested 3 positions. Solved 2 positions. Searched N nodes on N seconds. Search speed- N nps\n");
  // The game's time settings come back.
  EXPECT_EQ(session.time.mode, movesPerPeriod);
  EXPECT_EQ(session.time.moveTime, 7000);
  EXPECT_FALSE(session.bookActive);
}

TEST(EpdRunner, ZeroSecondsGiveZeroSpeed) {
  initTestEngine();
  const std::string out = runOn(onlyKb1);
  const size_t at = out.find(" on 0 seconds.");
  if (at != std::string::npos) {
    EXPECT_NE(out.find("Search speed- 0 nps"), std::string::npos) << out;
  }
  EXPECT_NE(out.find("Tested 1 positions. Solved 1 positions."), std::string::npos) << out;
}

TEST(EpdRunner, EndsOfTheRun) {
  initTestEngine();
  const std::string kb1Verdict = "Solved!\nSolved 1 from 1\n";
  struct Case {
    const char* what;
    std::string text;
    std::string expected;   // the runner's own lines, summary figures as N
  };
  const std::string summary1 =
      "Tested 1 positions. Solved 1 positions. Searched N nodes on N seconds. Search speed- N nps\n";
  const std::string summary0 =
      "Tested 0 positions. Solved 0 positions. Searched N nodes on N seconds. Search speed- N nps\n";
  const Case cases[] = {
      {"promotion", onlyKb1 + "4k3/1P6/8/8/8/8/8/4K3 w - - bm b8=Q;\n" + onlyKb1,
       kb1Verdict + "Error in BestMove tag!\n"},
      {"castling", onlyKb1 + "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - bm O-O;\n", kb1Verdict + "Error in BestMove tag!\n"},
      {"empty bm list", onlyKb1 + "k7/8/8/8/8/8/6r1/K7 w - - bm ;\n" + onlyKb1,
       kb1Verdict + "Not found any Bm tag!\n"},
      {"target not a square", onlyKb1 + "k7/8/8/8/8/8/6r1/K7 w - - bm Kb9;\n" + onlyKb1, kb1Verdict},
      {"line without bm", onlyKb1 + "k7/8/8/8/8/8/6r1/K7 w - - am Ka2;\n" + onlyKb1, kb1Verdict + summary1},
      {"empty line", onlyKb1 + "\n" + onlyKb1, kb1Verdict + summary1},
      {"bm at the very end", onlyKb1 + "k7/8/8/8/8/8/6r1/K7 w - - bm\n" + onlyKb1, kb1Verdict + summary1},
      {"bm and one character", onlyKb1 + "k7/8/8/8/8/8/6r1/K7 w - - bm;\n" + onlyKb1, kb1Verdict + summary1},
      {"empty file", "", summary0},
      {"carriage returns", "k7/8/8/8/8/8/6r1/K7 w - - bm Kb1\r\n\r\n", kb1Verdict + summary1},
      // A position the engine cannot play is reported, left out of the
      // counts, and the run goes on.
      {"no kings", "8/8/8/8/8/8/8/8 w - - bm Kb1;\n" + onlyKb1, "Illegal position!\n" + kb1Verdict + summary1},
      {"side not to move in check", "k7/8/8/8/8/8/8/K6r b - - bm Kb7;\n" + onlyKb1,
       "Illegal position!\n" + kb1Verdict + summary1},
  };
  for (const Case& c : cases) EXPECT_EQ(summaryShape(runOn(c.text)), c.expected) << c.what;
}

TEST(EpdRunner, MissingFile) {
  EXPECT_EQ(runCommand("epdtest no_such_suite.epd 1"), "File not found!\n");
  EXPECT_EQ(runCommand("epdtest . 1"), "File not found!\n");
}

// A few positions of the Win At Chess suite run through without trouble.
TEST(EpdRunner, WinAtChessLines) {
  std::ifstream suite(suitePath("wac.epd"));
  ASSERT_TRUE(suite) << suitePath("wac.epd");
  std::string line, text;
  for (int i = 0; i < 4 && std::getline(suite, line); i++) text += line + "\n";
  const std::string out = runOn(text);
  EXPECT_NE(out.find("Tested 4 positions."), std::string::npos) << out;
  EXPECT_NE(out.find(" from 4\n"), std::string::npos) << out;
}
