// Self-play data: the packed record and its text line, the games' lines and
// their repeatability, and the kalvo-datagen program's output, errors and
// interruption.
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

#include "board/bitops.h"
#include "board/fen.h"
#include "board/masks.h"
#include "book/notation.h"
#include "board/numbers.h"
#include "datagen/gamepositions.h"
#include "datagen/packed.h"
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

TEST(Datagen, RecordsReadBackAsTheFenOfTheirPosition) {
  initTestEngine();
  struct Case {
    const char* fen;
    int clock;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0},            // 32 men, every right
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b Kq - 0 1", 7},  // two of the rights
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 1", 0},       // en passant, white to take
      {"rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 1", 0},        // en passant, black to take
      {"8/1P4k1/8/8/8/8/5p2/K7 w - - 0 1", 12},                                   // pawns a step from promoting
      {"8/8/8/4k3/8/8/8/4K3 b - - 0 1", 99},                                      // the kings alone
      {"r6k/8/8/8/8/8/8/R6K w - - 0 1", 3},                                       // men on the four corners
      {"RNBQKBNR/PPPPPPPP/8/8/8/8/pppppppp/rnbqkbnr w - - 0 1", 0},               // colours the other way round
  };
  std::unique_ptr<Board> board(new Board());
  for (const Case& c : cases) {
    ASSERT_TRUE(readFen(*board, c.fen)) << c.fen;
    board->plyStack[1].halfmoveClock = c.clock;
    const PackedPosition r = packPosition(*board, 1, -1234, 2);
    EXPECT_EQ(packedFen(r), writeFen(*board, 1)) << c.fen;
    EXPECT_EQ(packedLine(r, true), writeFen(*board, 1) + " [1.0] -1234") << c.fen;
    EXPECT_EQ(r.sideToMove, board->position.sideToMove) << c.fen;
    EXPECT_EQ(r.reserved, 0) << c.fen;
    PackedMan men[32];
    const int n = unpackMen(r, men);
    ASSERT_EQ(n, popCount(board->position.occupied)) << c.fen;
    for (int i = 0; i < n; i++) {
      const PieceCode expected = pieceAt(board->position, men[i].square);
      EXPECT_EQ(men[i].side == white ? men[i].type : -men[i].type, expected) << c.fen << " man " << i;
    }
  }

  // The en-passant square and clock of a move played in a game.
  ASSERT_TRUE(setUp("4k3/8/8/8/3p4/8/4P3/4K3 w - - 5 1"));
  int status = 0;
  playGameMove(moveFromSan(game.board, "Kd2", status));
  playGameMove(moveFromSan(game.board, "Kd7", status));
  playGameMove(moveFromSan(game.board, "e4", status));
  const PackedPosition r = packPosition(game.board, 1, 0, 1);
  EXPECT_EQ(packedFen(r), "8/3k4/8/8/3pP3/8/3K4/8 b - e3 0 1");
  EXPECT_EQ(packedLine(r, false), "8/3k4/8/8/3pP3/8/3K4/8 b - e3 0 1 [0.5]");
}

TEST(Datagen, DamagedRecordsAreRefused) {
  initTestEngine();
  std::unique_ptr<Board> board(new Board());
  ASSERT_TRUE(readFen(*board, startPositionFen));
  const PackedPosition good = packPosition(*board, 1, 0, 1);
  struct Case {
    const char* what;
    int byte;        // the men's byte changed, -1 for none
    uint8_t value;
    Bitboard more;   // squares added to the occupancy
  } cases[] = {
      {"no man's nibble", 0, 0x20, 0},
      {"type 7", 3, 0x7F, 0},
      {"black type 0", 15, 0x8E, 0},
      {"33 men", -1, 0, squareMask[E4]},
  };
  for (const Case& c : cases) {
    PackedPosition r = good;
    if (c.byte >= 0) r.men[c.byte] = c.value;
    r.occupied |= c.more;
    PackedMan men[32];
    EXPECT_EQ(unpackMen(r, men), -1) << c.what;
    EXPECT_EQ(packedFen(r), "") << c.what;
  }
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
