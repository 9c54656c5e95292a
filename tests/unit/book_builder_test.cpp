// The book builder: its options, the file it writes and its report, the
// last three through the kalvo-book program itself.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/book.h"
#include "shell/shellstate.h"
#include "test_support.h"

static std::string fixturePath(const std::string& name) { return std::string(KALVO_FIXTURES_DIR) + "/" + name; }

// Runs a UCI "position" command with these arguments.
static void setPosition(const std::string& arguments) {
  session.protocol = uciProtocol;
  runCommand("position " + arguments);
}

// Book bytes of a line of move texts: two square codes per move and a zero.
static std::string lineBytes(std::initializer_list<const char*> moves) {
  std::string bytes;
  for (const char* m : moves) {
    bytes += (char)bookSquareCode(squareFromName(m));
    bytes += (char)bookSquareCode(squareFromName(m + 2));
  }
  return bytes + '\0';
}

// Path of a file of this test in the temporary folder.
static std::string ownFile(const std::string& suffix) { return testFilePath("book_builder_", suffix); }

// Runs kalvo-book with these arguments.
static ToolRun build(const std::vector<std::string>& args) { return runTool(KALVO_BOOK_TOOL, args); }

// Paths in the temporary folder that start with the path prefix.
static std::vector<std::string> filesStartingWith(const std::string& prefix) {
  std::vector<std::string> names;
  const std::string folder = ::testing::TempDir();
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (dirent* e = readdir(dir))
    if ((folder + e->d_name).rfind(prefix, 0) == 0) names.push_back(folder + e->d_name);
  closedir(dir);
  return names;
}

// The book of the transcript test is exactly what the builder makes of the games.
TEST(BookBuilder, FixtureGamesGiveTheFixtureBook) {
  remove(ownFile(".bk").c_str());
  const ToolRun r = build({"-o", ownFile(".bk"), "--results-only", fixturePath("book_games.pgn")});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "games read: 6\n"
            "games skipped: 1 (not from the standard start position)\n"
            "games skipped: 1 (no result)\n"
            "games skipped: 1 (a move that cannot be played)\n"
            "lines written: 3 to " + ownFile(".bk") + "\n");
  EXPECT_EQ(r.err, fixturePath("book_games.pgn") +
                       ":36: game 6: illegal move \"Nd4\" at ply 3; game skipped\n");
  EXPECT_EQ(fileBytes(ownFile(".bk")), fileBytes(fixturePath("book_games.bk")));
  EXPECT_EQ(filesStartingWith(ownFile(".bk.tmp")), std::vector<std::string>());

  // The engine reads it back: three lines open with h2h4.
  initTestEngine();
  ASSERT_TRUE(loadBookFile(ownFile(".bk")));
  setPosition("startpos");
  EXPECT_EQ(probeBook(0), 3);
  setPosition("startpos moves h2h4 a7a5 a2a4 h7h5");
  EXPECT_EQ(probeBook(4), 3);
  EXPECT_EQ(session.book.candidates[0].count, 2);   // b1c3
  EXPECT_EQ(session.book.candidates[1].count, 1);   // g1f3
  remove(ownFile(".bk").c_str());
}

TEST(BookBuilder, PliesAndCounts) {
  const std::string games = fixturePath("book_games.pgn");
  // Without --results-only the unfinished game counts too.
  ToolRun r = build({"-o", ownFile(".bk"), games});
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("lines written: 4 to " + ownFile(".bk") + "\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("(no result)"), std::string::npos);

  // Two plies: each line is h2h4 a7a5, and the game whose third move cannot
  // be played now gives one too.
  r = build({"-o", ownFile(".bk"), "--max-plies", "2", games});
  EXPECT_EQ(r.code, 0);
  const std::string two = lineBytes({"h2h4", "a7a5"});
  EXPECT_EQ(fileBytes(ownFile(".bk")), std::string(1, '\0') + two + two + two + two + two);

  // Five plies: 3. Nc3 twice, 3. Nf3 once; --min-count 2 keeps the two Nc3 lines.
  r = build({"-o", ownFile(".bk"), "--max-plies=5", "--min-count", "2", "--results-only", games});
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("lines dropped: 1 (fewer than 2 occurrences)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("lines written: 2 to " + ownFile(".bk") + "\n"), std::string::npos) << r.out;
  const std::string nc3 = lineBytes({"h2h4", "a7a5", "a2a4", "h7h5", "b1c3"});
  EXPECT_EQ(fileBytes(ownFile(".bk")), std::string(1, '\0') + nc3 + nc3);

  // Nothing left to write: the old book stays as it was.
  r = build({"-o", ownFile(".bk"), "--min-count", "9", games});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("no line to write"), std::string::npos);
  EXPECT_EQ(fileBytes(ownFile(".bk")), std::string(1, '\0') + nc3 + nc3);

  // A folder that does not exist.
  r = build({"-o", "no_such_folder/book.bk", games});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("cannot create a temporary file beside no_such_folder/book.bk"), std::string::npos)
      << r.err;
}

TEST(BookBuilder, BadCommandLines) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"--max-plies", "0", "x.pgn"}, {"--max-plies", "x", "x.pgn"},
        {"--min-count", "-1", "x.pgn"}, {"--max-plies"}, {"-o"}, {"--bogus", "x.pgn"},
        {"-o", "", "x.pgn"}, {"--max-plies=", "x.pgn"}}) {
    const ToolRun r = build(args);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("usage: kalvo-book"), std::string::npos);
  }
  EXPECT_EQ(build({"--help"}).code, 0);
}

// Bad PGN: every problem names its file and line, and the good games are used.
TEST(BookBuilder, BadPgnIsReportedAndTheRestUsed) {
  const std::string text =
      "[Event \"one\"]\n"                         // 1
      "[Result \"1-0\"\n"                         // 2: no closing bracket
      "1. e4 e5 2. Nf3 ) Nc6 1-0\n"               // 3: stray ")"
      "\n"
      "[Event \"two\"]\n"                         // 5
      "1. d4 d5 2. c4 e6 3. Nc3 Bb4 4. Bb5 *\n"   // 6: no bishop reaches b5
      "\n"
      "% an escaped line\n"                       // 8
      "[Event \"three\"]\n"                       // 9
      "1. c4 (1. Nf3 (1. g3 g6) d5\n"             // 10: variations, one left open
      "[Event \"four\"]\n"                        // 11: starts before the variation closed
      "1. e4 c5 2. Nf3 { never closed\n";         // 12
  const std::string pgn = ownFile(".pgn");
  std::ofstream(pgn, std::ios::binary) << text;
  const ToolRun r = build({"-o", ownFile(".bk"), pgn, "missing.pgn"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err,
            pgn + ":2: tag pair not in the form [Name \"value\"], ignored\n" +
            pgn + ":3: \")\" without \"(\", ignored\n" +
            pgn + ":6: game 2: illegal move \"Bb5\" at ply 7; game skipped\n" +
            pgn + ":10: variation not closed\n" +
            pgn + ":12: comment not closed\n"
            "kalvo-book: cannot read missing.pgn\n");
  EXPECT_EQ(r.out,
            "games read: 4\n"
            "games skipped: 1 (a move that cannot be played)\n"
            "files not read: 1\n"
            "lines written: 3 to " + ownFile(".bk") + "\n");
  EXPECT_EQ(fileBytes(ownFile(".bk")), std::string(1, '\0') + lineBytes({"e2e4", "e7e5", "g1f3", "b8c6"}) +
                                       lineBytes({"c2c4"}) + lineBytes({"e2e4", "c7c5", "g1f3"}));
}

TEST(BookBuilder, StartFenTagIsAccepted) {
  std::ofstream(ownFile(".pgn"), std::ios::binary)
      << "[SetUp \"1\"]\n[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\"]\n"
         "1. e4 *\n[Variant \"Chess960\"]\n1. e4 *\n";
  const ToolRun r = build({"-o", ownFile(".bk"), ownFile(".pgn")});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "games read: 2\ngames skipped: 1 (not standard chess)\nlines written: 1 to " + ownFile(".bk") + "\n");
}
