// The engine with generated tables: it mates in KQK and KRK by the shortest
// way, its mate score at the root is the table distance, and without tables
// it still plays.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "board/output.h"
#include "egtb/tables.h"
#include "shell/engineturn.h"
#include "shell/shellstate.h"
#include "tablegen/generate.h"
#include "test_support.h"

namespace fs = std::filesystem;

static std::string tableFolderForPlay() {
  static std::string dir;
  if (dir.empty()) {
    initTestEngine();
    std::string pattern = (fs::temp_directory_path() / "kalvo-play-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) dir = buffer.data();
    EXPECT_TRUE(generateTableClasses(dir, {0, 1}, nullptr, nullptr));
    std::atexit([] { fs::remove_all(dir); });
  }
  return dir;
}


// The distance byte of the game position in a file of the folder.
static int distanceByte(const std::string& dir, const char* name, Side strong) {
  PieceList s, w;
  buildPieceList(game.board.position, strong, s);
  buildPieceList(game.board.position, strong ^ 1, w);
  int index = pawnlessIndex(s, w);
  std::ifstream in(dir + "/" + name, std::ios::binary);
  in.seekg(index);
  return in.get();
}

TEST(EgtbPlay, MatesByTheShortestWay) {
  std::string dir = tableFolderForPlay();
  runCommand("uci");
  runCommand("setoption name kalvoegtbpath value " + dir + "/");
  ASSERT_TRUE(distanceTablesPresent);
  const struct {
    const char* fen;
    const char* file;
    Side strong;
  } cases[] = {
      {"8/8/8/4k3/8/8/8/KR6 w - - 0 1", "KRK.ftw", white},
      {"8/8/8/8/2K5/8/8/k6r b - - 0 1", "KRK.ftw", black},
      {"8/8/8/4k3/8/8/8/KQ6 w - - 0 1", "KQK.ftw", white},
      {"3k4/8/8/8/8/8/8/6QK w - - 0 1", "KQK.ftw", white},
  };
  std::regex mateLine("score mate (-?[0-9]+) ");
  std::regex bestMove("bestmove ([a-h][1-8][a-h][1-8][qrbn]?)");
  for (auto& c : cases) {
    ASSERT_TRUE(setUp(c.fen));
    int distance = distanceByte(dir, c.file, c.strong);
    ASSERT_GT(distance, 0) << c.fen;
    std::string moves;
    int strongMoves = 0;
    bool mated = false;
    for (int ply = 0; ply < 80 && !mated; ply++) {
      std::string command = "position fen " + std::string(c.fen) + (moves.empty() ? "" : " moves" + moves);
      std::string out = playMove(command, "go depth 8");
      mated = out.find("Mates}") != std::string::npos;
      std::smatch m;
      if (!std::regex_search(out, m, bestMove)) break;
      moves += " " + m[1].str();
      bool strongToMove = ply % 2 == 0;
      if (strongToMove) {
        strongMoves++;
        std::string last = out.substr(0, out.find("bestmove"));
        std::string score;
        for (auto it = std::sregex_iterator(last.begin(), last.end(), mateLine); it != std::sregex_iterator(); ++it)
          score = (*it)[1].str();
        // The mate announced at the root is the table distance, one less each move.
        if (!score.empty()) {
          EXPECT_EQ(std::stoi(score), distance - strongMoves + 1) << c.fen << moves;
        }
        if (ply == 0) {
          EXPECT_FALSE(score.empty()) << out;
          EXPECT_NE(out.find("tbhits"), std::string::npos) << out;
        }
      }
    }
    EXPECT_TRUE(mated) << c.fen << moves;
    EXPECT_EQ(strongMoves, distance) << c.fen << moves;
  }
  if (session.protocol == uciProtocol) session.protocol = consoleProtocol;
}

// Only a probe that answers is a table hit: with the KQK and KRK tables
// present, a root of other men (no table holds it) counts none.
TEST(EgtbPlay, ProbesWithoutAnAnswerAreNoHits) {
  std::string dir = tableFolderForPlay();
  runCommand("uci");
  runCommand("setoption name kalvoegtbpath value " + dir + "/");
  ASSERT_TRUE(distanceTablesPresent);
  std::string out = playMove("position fen 8/8/8/4k3/8/8/8/KB6 w - - 0 1", "go depth 6");
  EXPECT_NE(out.find("bestmove "), std::string::npos) << out;
  EXPECT_EQ(out.find("tbhits"), std::string::npos) << out;
  out = playMove("position fen 8/8/8/4k3/8/8/8/KQ6 w - - 0 1", "go depth 6");
  EXPECT_NE(out.find("tbhits"), std::string::npos) << out;
  session.protocol = consoleProtocol;
}

TEST(EgtbPlay, PlaysWithoutTables) {
  initTestEngine();
  runCommand("uci");
  runCommand("setoption name kalvoegtbpath value " + fs::temp_directory_path().string() + "/no-such-folder/");
  EXPECT_FALSE(distanceTablesPresent);
  std::string out = playMove("position fen 8/8/8/4k3/8/8/8/KR6 w - - 0 1", "go depth 6");
  EXPECT_NE(out.find("bestmove "), std::string::npos) << out;
  EXPECT_EQ(out.find("tbhits"), std::string::npos) << out;
  if (session.protocol == uciProtocol) session.protocol = consoleProtocol;
}
