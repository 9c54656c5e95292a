// Syzygy tables (three-man fixtures made by the public generator) against
// the engine's own tables, and the engine converting a won ending with them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/masks.h"
#include "egtb/syzygy.h"
#include "egtb/tables.h"
#include "shell/shellstate.h"
#include "tablegen/generate.h"
#include "test_support.h"

namespace fs = std::filesystem;

static std::string syzygyFolder() { return std::string(KALVO_FIXTURES_DIR) + "/syzygy"; }

// The engine's own tables of KQK, KRK, KPK, KQKQ, KRKR and KPKP, made once in
// a temporary folder.
static std::string ownTablesFolder() {
  static std::string dir;
  if (dir.empty()) {
    initTestEngine();
    std::string pattern = (fs::temp_directory_path() / "kalvo-syzygy-XXXXXX").string();
    if (!mkdtemp(&pattern[0])) return std::string();
    dir = pattern;
    EXPECT_TRUE(generateTableClasses(dir, {0, 1, 2, 3, 4, 20}, nullptr, nullptr));
  }
  return dir;
}

// The FEN board field of men (FEN letters) on squares.
static std::string boardField(const std::string& men, const Square* squares) {
  char at[64] = {};
  for (size_t i = 0; i < men.size(); i++) at[squares[i]] = men[i];
  std::string board;
  for (int rank = 7; rank >= 0; rank--) {
    int empty = 0;
    for (int file = 0; file < 8; file++) {
      const char c = at[8 * rank + file];
      if (!c) {
        empty++;
        continue;
      }
      if (empty) board += char('0' + empty);
      empty = 0;
      board += c;
    }
    if (empty) board += char('0' + empty);
    if (rank) board += '/';
  }
  return board;
}

// Every placement of the men (one in every stride), both sides to move: the
// Syzygy outcome agrees with the engine's own tables. Returns how many
// positions were compared.
static long compareWithOwnTables(const std::string& men, long stride) {
  std::unique_ptr<Board> b(new Board());
  long compared = 0, placement = 0, disagreements = 0;
  Square squares[4];
  const int n = (int)men.size();
  std::vector<int> index(n, 0);
  while (true) {
    bool distinct = true;
    for (int i = 0; i < n; i++) {
      squares[i] = (Square)index[i];
      for (int j = 0; j < i; j++) distinct = distinct && squares[i] != squares[j];
    }
    if (distinct && placement++ % stride == 0) {
      const std::string board = boardField(men, squares);
      for (const char* side : {" w - - 0 1", " b - - 0 1"}) {
        if (!readFen(*b, board + side)) continue;   // kings touching, a pawn on an end rank, check
        const Position& p = b->position;
        const SyzygyOutcome outcome = probeSyzygyWdl(*b, b->position.sideToMove, 1);
        const int v = probeEndgameTables(p, p.sideToMove, 1);
        const int mine = p.sideToMove == white ? v : -v;
        const int expected = v == noIndex ? -1 : mine > 0 ? syzygyWin : mine < 0 ? syzygyLoss : syzygyDraw;
        compared++;
        if (outcome != expected && disagreements++ < 5)
          ADD_FAILURE() << board << side << ": Syzygy " << outcome << ", own tables " << (v == noIndex ? "none" : std::to_string(mine));
      }
    }
    int k = n - 1;
    while (k >= 0 && ++index[k] == 64) index[k--] = 0;
    if (k < 0) break;
  }
  EXPECT_EQ(disagreements, 0) << men;
  return compared;
}

// Every position of king and piece against king (both colours strong), and
// a sample of the four-man classes both sets of tables hold.
TEST(Syzygy, AgreesWithTheEngineTables) {
  const std::string own = ownTablesFolder();
  ASSERT_FALSE(own.empty());
  egtbPath = own + "/";
  distanceTablesPresent = true;
  std::string problem;
  ASSERT_EQ(initSyzygy(syzygyFolder(), problem), 4);
  long compared = 0;
  for (const char* men : {"KQk", "kqK", "KRk", "krK", "KPk", "kpK"}) compared += compareWithOwnTables(men, 1);
  EXPECT_GT(compared, 6 * 2 * 50000);
  for (const char* men : {"KQkq", "KRkr", "KPkp"}) EXPECT_GT(compareWithOwnTables(men, 11), 300000) << men;
}

// With only the Syzygy tables, the engine wins KQK and KRK within the
// fifty-move rule, playing both sides.
TEST(Syzygy, ConvertsWonEndingsToMate) {
  runCommand("uci");
  runCommand("setoption name kalvoegtbpath value nowhere/");
  runCommand("setoption name SyzygyPath value " + syzygyFolder());
  for (const char* fen : {"8/8/8/3k4/8/8/8/KQ6 w - - 0 1", "8/8/3k4/8/8/8/8/KR6 w - - 0 1"}) {
    std::string moves;
    bool mated = false;
    int plies = 0;
    for (; plies < 100 && !mated; plies++) {
      const std::string position = std::string("position fen ") + fen + (moves.empty() ? "" : " moves" + moves);
      const std::string out = playMove(position, "go depth 6");
      const size_t at = out.find("bestmove ");
      ASSERT_NE(at, std::string::npos) << position << "\n" << out;
      const std::string move = out.substr(at + 9, out.find_first_of(" \n", at + 9) - at - 9);
      if (move == "0000") {
        mated = game.board.plyStack[1].inCheck;
        break;
      }
      moves += " " + move;
      mated = out.find("1-0 {White Mates}") != std::string::npos;
    }
    EXPECT_TRUE(mated) << fen << moves;
    EXPECT_LE(plies, 100) << fen << moves;
  }
  std::string none;
  initSyzygy("", none);
}
