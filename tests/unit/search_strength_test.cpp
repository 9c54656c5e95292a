// Playing below full strength: the node budget, the noisy choice among the
// best lines, and a weakened engine's moves.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "search/strength.h"
#include "shell/gamemove.h"
#include "test_support.h"

TEST(Strength, BudgetGrowsWithTheEloAndTheTopIsUnlimited) {
  uint64_t previous = 0;
  for (int elo = strengthMinElo; elo < strengthMaxElo; elo += 50) {
    ASSERT_GT(strengthNodes(elo), previous) << elo;
    ASSERT_GE(strengthNoise(elo), strengthNoise(elo + 50)) << elo;
    previous = strengthNodes(elo);
  }
  EXPECT_EQ(strengthNodes(strengthMaxElo), 0u);
  EXPECT_EQ(strengthNoise(strengthMaxElo), 0);
  EXPECT_GT(strengthNoise(strengthMinElo), 100);
}

static RootLine line(int score, Move move) {
  RootLine l = {};
  l.score = score;
  l.length = move ? 1 : 0;
  l.moves[1] = move;
  return l;
}

TEST(Strength, ChoiceStaysWithinTheNoise) {
  const RootLine lines[4] = {line(50, 1), line(40, 2), line(-1000, 3), line(0, 0)};
  std::set<int> chosen;
  uint64_t seed = 7;
  for (int i = 0; i < 200; i++) chosen.insert(weakenedLine(lines, 4, strengthMinElo, seed));
  // The close second is played sometimes; the line a queen worse and the
  // empty line never.
  EXPECT_EQ(chosen, (std::set<int>{0, 1}));
  seed = 7;
  for (int i = 0; i < 50; i++) ASSERT_EQ(weakenedLine(lines, 4, strengthMaxElo - 1, seed), 0);
}

// Nodes of the last thinking line.
static long lastNodes(const std::string& out) {
  const size_t at = out.rfind(" nodes ");
  return at == std::string::npos ? -1 : std::stol(out.substr(at + 7));
}

// The first move of the last first line (multipv 1) shown.
static std::string lastFirstLineMove(const std::string& out) {
  const size_t line = out.rfind(" multipv 1 ");
  if (line == std::string::npos) return "";
  const size_t pv = out.find(" pv ", line);
  if (pv == std::string::npos) return "";
  return out.substr(pv + 4, out.find_first_of(" \n", pv + 4) - (pv + 4));
}

// A weakened engine on the clock: a legal move, chosen within its budget,
// and the last first line shown begins with it.
TEST(Strength, WeakenedMoveIsLegalAndWithinItsBudget) {
  const char* const positions[] = {
      "position startpos",
      "position fen r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
      "position fen 8/5pk1/6p1/8/3R4/6P1/5PK1/1r6 b - - 0 40",
      "position fen 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",
  };
  runCommand("uci");
  runCommand("setoption name UCI_LimitStrength value true");
  for (int elo : {strengthMinElo, 1800}) {
    runCommand("setoption name UCI_Elo value " + std::to_string(elo));
    const long budget = (long)strengthNodes(elo);
    for (const char* p : positions) {
      const std::string out = playMove(p, "go wtime 60000 btime 60000");
      std::smatch m;
      ASSERT_TRUE(std::regex_search(out, m, std::regex("bestmove (\\S+)"))) << out;
      runCommand(p);
      EXPECT_NE(legalMoveFromText(m[1]), 0u) << p << " " << m[1];
      EXPECT_LE(lastNodes(out), budget + budget / 4) << p << "\n" << out;
      EXPECT_EQ(lastFirstLineMove(out), m[1].str()) << p << "\n" << out;
    }
  }
  runCommand("uci");
}
