// Self-play data: the games' lines, their repeatability, and the
// kalvo-datagen program's output, errors and interruption.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "board/fen.h"
#include "board/numbers.h"
#include "datagen/selfplay.h"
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
