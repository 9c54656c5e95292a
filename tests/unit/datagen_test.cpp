// Self-play data: the games' lines, their repeatability, and the
// kalvo-datagen program's output, errors and interruption.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "board/fen.h"
#include "book/notation.h"
#include "board/numbers.h"
#include "datagen/gamepositions.h"
#include "datagen/selfplay.h"
#include "shell/gamemove.h"
#include "shell/shellstate.h"
#include "test_support.h"
#include "tune/dataset.h"

static std::vector<std::string> openings() {
  std::vector<std::string> result;
  std::string error;
  EXPECT_TRUE(readOpenings(suitePath("openings-dev.epd"), result, error)) << error;
  return result;
}

TEST(Datagen, GameLinesParseBackAndRepeat) {
  initTestEngine();
  initSelfPlay();
  SelfPlayOptions options;
  options.nodes = 400;
  options.seed = 7;
  const std::vector<std::string> starts = openings();
  ASSERT_GE(starts.size(), 200u);
  std::vector<std::string> first, again;
  for (uint64_t index = 0; index < 3; index++) playSelfPlayGame(starts, options, index, first);
  for (uint64_t index = 0; index < 3; index++) playSelfPlayGame(starts, options, index, again);
  ASSERT_GE(first.size(), 20u);
  EXPECT_EQ(first, again);
  std::unique_ptr<Board> board(new Board());
  TuneData data;
  for (const std::string& line : first) {
    const size_t open = line.rfind(" [");
    ASSERT_NE(open, std::string::npos) << line;
    const std::string fen = line.substr(0, open), result = line.substr(open);
    EXPECT_TRUE(result == " [1.0]" || result == " [0.5]" || result == " [0.0]") << line;
    ASSERT_TRUE(readFen(*board, fen)) << line;
    // The reader starts the half-move clock at 0: the rest reads back as written.
    const std::string back = writeFen(*board, 1);
    EXPECT_EQ(back.substr(0, back.rfind(' ', back.size() - 3)), fen.substr(0, fen.rfind(' ', fen.size() - 3)));
    EXPECT_FALSE(board->plyStack[1].inCheck) << line;
    std::string error;
    EXPECT_TRUE(addTuneLine(line, data, error)) << error;
  }
}

TEST(Datagen, ScoresFollowTheResultAndSkippedPliesAreLeftOut) {
  initTestEngine();
  initSelfPlay();
  SelfPlayOptions options;
  options.nodes = 400;
  options.seed = 7;
  options.scores = true;
  const std::vector<std::string> starts = openings();
  std::vector<std::string> lines;
  for (uint64_t index = 0; index < 2; index++) playSelfPlayGame(starts, options, index, lines);
  ASSERT_GE(lines.size(), 10u);
  TuneData data;
  for (const std::string& line : lines) {
    const size_t close = line.rfind("] ");
    ASSERT_NE(close, std::string::npos) << line;
    int64_t score = 0;
    ASSERT_TRUE(parseInteger(line.substr(close + 2), score)) << line;
    EXPECT_LE(std::abs(score), writtenScoreLimit) << line;
    std::string error;
    ASSERT_TRUE(addTuneLine(line, data, error)) << error;
  }
  // The reader keeps each line's score (positions without pawns are left out).
  ASSERT_FALSE(data.entries.empty());
  for (const TuneEntry& e : data.entries) EXPECT_TRUE(e.searched);

  // Games end well before a thousand plies: skipping them leaves nothing.
  options.skipPlies = 1000;
  std::vector<std::string> none;
  for (uint64_t index = 0; index < 2; index++) playSelfPlayGame(starts, options, index, none);
  EXPECT_TRUE(none.empty());
}

TEST(Datagen, ProgramWritesTheSameFileOnAnyNumberOfWorkers) {
  const std::string one = testFilePath("datagen_", "1.txt"), two = testFilePath("datagen_", "2.txt");
  const std::string openingsFile = suitePath("openings-dev.epd");
  ToolRun r = runTool(KALVO_DATAGEN_TOOL, {"--out", one, "--positions", "150", "--nodes", "300", "--seed", "3",
                                           "--openings", openingsFile});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("positions 150"), std::string::npos) << r.err;
  r = runTool(KALVO_DATAGEN_TOOL, {"--out", two, "--positions", "150", "--nodes", "300", "--seed", "3",
                                   "--threads", "2", "--openings", openingsFile});
  EXPECT_EQ(r.code, 0) << r.err;
  const std::string lines = fileBytes(one);
  EXPECT_EQ(linesOf(lines).size(), 150u);
  EXPECT_EQ(lines, fileBytes(two));
  remove(one.c_str());
  remove(two.c_str());
}

TEST(Datagen, BadInputGivesItsError) {
  const std::string out = testFilePath("datagen_", ".txt");
  const std::string openingsFile = suitePath("openings-dev.epd");
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* error;
  } cases[] = {
      {{"--out", out, "--positions", "10", "--openings", "missing.epd"}, 1, "cannot read the openings file"},
      {{"--out", "/nonexistent/folder/x.txt", "--positions", "10", "--openings", openingsFile}, 1, "cannot write"},
      {{"--out", "/dev/full", "--positions", "10", "--nodes", "200", "--openings", openingsFile}, 1, "error writing"},
      {{"--out", out, "--positions", "0"}, 2, "bad value for --positions"},
      {{"--out", out, "--threads"}, 2, "needs a value"},
      {{"--out", out, "--positions", "5", "--skip", "-1"}, 2, "bad value for --skip"},
      {{"--positions", "5"}, 2, "both --out and --positions"},
  };
  for (const Case& c : cases) {
    const ToolRun r = runTool(KALVO_DATAGEN_TOOL, c.args);
    EXPECT_EQ(r.code, c.code) << c.error;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
  }
  remove(out.c_str());
}

TEST(Datagen, InterruptedRunLeavesWholeLines) {
  const std::string out = testFilePath("datagen_", ".txt");
  std::vector<std::string> args = {KALVO_DATAGEN_TOOL, "--out", out, "--positions", "100000000", "--nodes", "300",
                                   "--openings", suitePath("openings-dev.epd")};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&files);
  // Interrupted once some games are written, in the middle of others.
  for (int i = 0; i < 600 && fileBytes(out).size() < 5000; i++) usleep(50000);
  kill(pid, SIGINT);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
  const std::string text = fileBytes(out);
  ASSERT_GE(text.size(), 5000u);
  EXPECT_EQ(text.back(), '\n');
  TuneData data;
  for (const std::string& line : linesOf(text)) {
    std::string error;
    ASSERT_TRUE(addTuneLine(line, data, error)) << line << ": " << error;
  }
  remove(out.c_str());
}

TEST(Datagen, ScoreOfAMoveComment) {
  struct Case {
    const char* comment;
    bool read;
    int score;
  } cases[] = {
      {"+0.34/14 0.512s", true, 34},   {"-1.20/9", true, -120},       {"0.00/12 0.101s", true, 0},
      {" +12.5", true, 1250},          {"+99.00/30 1s", true, writtenScoreLimit},
      {"+M5/20 0.1s", true, writtenScoreLimit}, {"-M3", true, -writtenScoreLimit},
      {"book", false, 0},              {"", false, 0},                {"+0.3x/5", false, 0},
      {"-M", false, 0},                {"Draw by 3-fold repetition", false, 0},
  };
  for (const Case& c : cases) {
    int score = 0;
    EXPECT_EQ(scoreFromComment(c.comment, score), c.read) << c.comment;
    if (c.read) {
      EXPECT_EQ(score, c.score) << c.comment;
    }
  }
}

TEST(Datagen, RecordedGamesGiveTheirQuietPositions) {
  initTestEngine();
  const std::string out = testFilePath("datagen_", ".txt");
  const std::string games = std::string(KALVO_FIXTURES_DIR) + "/datagen_games.pgn";
  ToolRun r = runTool(KALVO_DATAGEN_TOOL, {"--out", out, "--pgn", games, "--scores"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("illegal move \"Ke3\""), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("games 4 (with a result 3)"), std::string::npos) << r.err;
  const std::vector<std::string> lines = linesOf(fileBytes(out));
  // The position before each move of the first game, white's view of its score.
  auto before = [](const std::vector<std::string>& moves) {
    EXPECT_TRUE(setUp(startPositionFen));
    for (const std::string& m : moves) {
      int status = 0;
      const Move move = moveFromSan(game.board, m, status);
      EXPECT_NE(move, 0) << m;
      playGameMove(move);
    }
    return writeFen(game.board, 1);
  };
  const std::string afterE4E5 = before({"e4", "e5"}), afterNf3 = before({"e4", "e5", "Nf3"});
  const std::string beforeBxc6 = before({"e4", "e5", "Nf3", "Nc6", "Bb5", "a6"});
  const std::string beforeOO = before({"e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Bxc6", "dxc6"});
  auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has(afterE4E5 + " [1.0] 40"));
  EXPECT_TRUE(has(afterNf3 + " [1.0] 35"));   // black's -0.35 is white's +35
  EXPECT_TRUE(has(before({"d4"}) + " [0.5] 15"));
  EXPECT_TRUE(has("3r2k1/5ppp/8/8/8/7P/5PP1/6K1 b - - 0 1 [0.0] -450"));
  for (const std::string& line : lines) {
    // No capture is played from a line's position, no move without a score
    // gives one, and the unfinished game and the moves after "Ke3" give none.
    EXPECT_NE(line.rfind(beforeBxc6, 0), 0u) << line;
    EXPECT_NE(line.rfind(beforeOO + " [1.0] ", 0), 0u) << line;
    EXPECT_EQ(line.find("/2P5/"), std::string::npos) << line;
    EXPECT_NE(line.rfind(before({"d4", "d5"}), 0), 0u) << line;
    TuneData data;
    std::string error;
    EXPECT_TRUE(addTuneLine(line, data, error)) << line << ": " << error;
  }

  // --skip leaves out each game's first plies; --positions stops early.
  r = runTool(KALVO_DATAGEN_TOOL, {"--out", out, "--pgn", games, "--scores", "--skip", "1", "--positions", "2"});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> skipped = linesOf(fileBytes(out));
  ASSERT_EQ(skipped.size(), 2u);
  EXPECT_EQ(skipped[0], lines[1]);
  EXPECT_EQ(skipped[0].rfind(before({"e4"}), 0), 0u);

  r = runTool(KALVO_DATAGEN_TOOL, {"--out", out, "--pgn", games + ".missing"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
  r = runTool(KALVO_DATAGEN_TOOL, {"--out", out, "--pgn", games, "--nodes", "100"});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("--pgn plays no games"), std::string::npos) << r.err;
  remove(out.c_str());
}
