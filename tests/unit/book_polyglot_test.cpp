// Polyglot books: the key against the format's published values, the reader
// against a book Debian's polyglot made, the choice by weight, bad files.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "board/fen.h"
#include "board/output.h"
#include "shell/book.h"
#include "shell/gamemove.h"
#include "shell/options.h"
#include "shell/polyglot.h"
#include "shell/shellstate.h"
#include "test_support.h"

static std::string fixturePath(const std::string& name) { return std::string(KALVO_FIXTURES_DIR) + "/" + name; }

TEST(PolyglotBook, KeysOfThePublishedPositions) {
  struct Case {
    const char* fen;
    uint64_t key;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0x463b96181691fc9cULL},
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 0x823c9b50fd114196ULL},
      {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", 0x0756b94461c50fb0ULL},
      {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2", 0x662fafb965db29d4ULL},
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", 0x22a48b5a8e47ff78ULL},
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR b kq - 0 3", 0x652a607ca3f242c1ULL},
      {"rnbq1bnr/ppp1pkpp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR w - - 0 4", 0x00fdd303c946bdd9ULL},
      {"rnbqkbnr/p1pppppp/8/8/PpP4P/8/1P1PPPP1/RNBQKBNR b KQkq c3 0 3", 0x3c8123ea7b067637ULL},
      {"rnbqkbnr/p1pppppp/8/8/P6P/R1p5/1P1PPPP1/1NBQKBNR b Kkq - 0 4", 0x5c3f9b829b279560ULL},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(setUp(c.fen)) << c.fen;
    EXPECT_EQ(polyglotKey(game.board), c.key) << c.fen;
  }
}

// The moves and weights of positions of the fixture book, found by our key.
TEST(PolyglotBook, ReadsTheBookPolyglotMade) {
  std::vector<PolyglotEntry> entries;
  std::string why;
  ASSERT_TRUE(readPolyglotBook(fixturePath("polyglot_games.bin"), entries, why)) << why;
  EXPECT_EQ(entries.size(), 15u);
  Move moves[8];
  int weights[8];
  ASSERT_TRUE(setUp(startPositionFen));
  ASSERT_EQ(polyglotBookMoves(entries, moves, weights, 8), 2);
  EXPECT_EQ(moveText(moves[0]), "e2e4");
  EXPECT_EQ(weights[0], 6);
  EXPECT_EQ(moveText(moves[1]), "d2d4");
  EXPECT_EQ(weights[1], 2);
  // Castling is written as the king taking its rook: e8h8 is the castle move.
  ASSERT_TRUE(setUp("r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQK2R b KQkq - 0 5"));
  ASSERT_EQ(polyglotBookMoves(entries, moves, weights, 8), 1);
  EXPECT_EQ(moveText(moves[0]), "e8g8");
  EXPECT_TRUE(moves[0] & castleFlag);
  // A position the book does not hold.
  ASSERT_TRUE(setUp("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"));
  EXPECT_EQ(polyglotBookMoves(entries, moves, weights, 8), 0);
}

TEST(PolyglotBook, ChoiceFollowsTheWeights) {
  runCommand("uci");
  runCommand("setoption name Book File value " + fixturePath("polyglot_games.bin"));
  ASSERT_TRUE(session.book.polyglotChosen);
  ASSERT_TRUE(setUp(startPositionFen));
  seedBookRandom(12345);
  int e4 = 0, d4 = 0;
  for (int i = 0; i < 1000; i++) {
    const std::string text = gameMoveText(chooseBookMove());
    e4 += text == "e2e4";
    d4 += text == "d2d4";
  }
  EXPECT_EQ(e4 + d4, 1000);
  // 6:2 expects 750 e2e4; seven standard deviations (about 14 each) either side.
  EXPECT_GT(e4, 650);
  EXPECT_LT(e4, 850);
}

TEST(PolyglotBook, InChess960OnlyGamesFromTheStandardStartUseTheBook) {
  runCommand("uci");
  runCommand("setoption name Book File value " + fixturePath("polyglot_games.bin"));
  runCommand("setoption name UCI_Chess960 value true");
  // The standard start, given either way, with its castling in either form.
  for (const char* position : {"position startpos", "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1"}) {
    runCommand(position);
    const std::string text = gameMoveText(chooseBookMove());
    EXPECT_TRUE(text == "e2e4" || text == "d2d4") << position << ": " << text;
  }
  // The book's castling move, which Chess960 writes as the king taking its rook.
  runCommand("position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 b1c3 g8f6 d2d3");
  EXPECT_EQ(gameMoveText(chooseBookMove()), "e8h8");
  // Another start position, and the book's position after other opening moves.
  runCommand("position fen bqnbrkrn/pppppppp/8/8/8/8/PPPPPPPP/BQNBRKRN w KQkq - 0 1");
  EXPECT_EQ(chooseBookMove(), 0u);
  runCommand("position fen r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQK2R b KQkq - 0 5");
  EXPECT_EQ(chooseBookMove(), 0u);
  runCommand("setoption name UCI_Chess960 value false");
  runCommand("position fen r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQK2R b KQkq - 0 5");
  EXPECT_EQ(gameMoveText(chooseBookMove()), "e8g8");
}

// A corrupt move in a book (b1b5) is not offered.
TEST(PolyglotBook, BadFilesSayWhyAndLeaveNoBook) {
  const std::string folder = testFilePath("polyglot_", "");
  auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(folder + name, std::ios::binary) << bytes;
    return folder + name;
  };
  std::string entry("\x46\x3b\x96\x18\x16\x91\xfc\x9c\x00\x61\x00\x05\x00\x00\x00\x00", 16);   // start: b1b5
  std::string unsorted = std::string(16, '\xff') + entry;
  struct Case {
    std::string path, reason;
  } cases[] = {
      {folder + "missing.bin", "not found"},
      {::testing::TempDir(), "not a file"},
      {write("empty.bin", ""), "empty"},
      {write("odd.bin", entry + "x"), "not a Polyglot book (its size is not a whole number of entries)"},
      {write("unsorted.bin", unsorted), "not a Polyglot book (its keys are not sorted)"},
  };
  runCommand("uci");
  for (const Case& c : cases) {
    std::vector<PolyglotEntry> entries;
    std::string why;
    EXPECT_FALSE(readPolyglotBook(c.path, entries, why)) << c.path;
    EXPECT_EQ(why, c.reason) << c.path;
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(runCommand("setoption name Book File value " + c.path),
              "info string Book File " + c.path + ": " + c.reason + "; playing without a book\n");
    ASSERT_TRUE(setUp(startPositionFen));
    EXPECT_EQ(chooseBookMove(), 0u);
  }
  // A readable book whose only move is not legal offers nothing.
  EXPECT_EQ(runCommand("setoption name Book File value " + write("corrupt.bin", entry)), "");
  ASSERT_TRUE(setUp(startPositionFen));
  EXPECT_EQ(chooseBookMove(), 0u);
}
