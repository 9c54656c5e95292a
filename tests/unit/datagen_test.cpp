// Self-play data: the packed record and its text line, the games' records
// and their repeatability, and the kalvo-datagen program's output, appending,
// errors and interruption.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include "board/bitops.h"
#include "board/fen.h"
#include "board/masks.h"
#include "board/numbers.h"
#include "board/san.h"
#include "datagen/gamepositions.h"
#include "datagen/generate.h"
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

// The records of a file's bytes (a partial record at the end left out).
static std::vector<PackedPosition> recordsOf(const std::string& bytes) {
  std::vector<PackedPosition> records(bytes.size() / sizeof(PackedPosition));
  if (!records.empty()) std::memcpy(records.data(), bytes.data(), records.size() * sizeof(PackedPosition));
  return records;
}

// The bytes of records as a file holds them.
static std::string bytesOf(const std::vector<PackedPosition>& records) {
  return std::string((const char*)records.data(), records.size() * sizeof(PackedPosition));
}

// Writes bytes as the whole file at path.
static void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Removes a data file and the run info beside it.
static void removeDataFile(const std::string& path) {
  remove(path.c_str());
  remove((path + ".info").c_str());
}

// Runs kalvo-datagen into out at 300 nodes a move from the test openings,
// seed 3, to a count of positions (none for 0), then the further arguments
// (a later --seed stands).
static ToolRun runDatagen(const std::string& out, long positions, const std::vector<std::string>& more = {}) {
  std::vector<std::string> args = {"--out", out, "--nodes", "300", "--seed", "3", "--openings", suitePath("openings-dev.epd")};
  if (positions > 0) args.insert(args.end(), {"--positions", std::to_string(positions)});
  args.insert(args.end(), more.begin(), more.end());
  return runTool(KALVO_DATAGEN_TOOL, args);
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

TEST(Datagen, GameRecordsRepeatAndReadBack) {
  initTestEngine();
  initSelfPlay();
  SelfPlayOptions options;
  options.nodes = 400;
  options.seed = 7;
  const std::vector<std::string> starts = openings();
  ASSERT_GE(starts.size(), 200u);
  std::vector<PackedPosition> all, again;
  std::unique_ptr<Board> board(new Board());
  TuneData data;
  for (uint64_t index = 0; index < 3; index++) {
    std::vector<PackedPosition> records;
    playSelfPlayGame(starts, options, index, records);
    // Every record of a game carries its one result.
    for (const PackedPosition& r : records) {
      EXPECT_LE(r.result, 2);
      EXPECT_EQ(r.result, records[0].result);
      EXPECT_LE(std::abs(r.score), writtenScoreLimit);
      const std::string fen = packedFen(r);
      ASSERT_TRUE(readFen(*board, fen)) << fen;
      EXPECT_FALSE(board->plyStack[1].inCheck) << fen;
      std::string error;
      EXPECT_TRUE(addTuneLine(packedLine(r, true), data, error)) << error;
    }
    all.insert(all.end(), records.begin(), records.end());
  }
  ASSERT_GE(all.size(), 20u);
  for (uint64_t index = 0; index < 3; index++) playSelfPlayGame(starts, options, index, again);
  EXPECT_EQ(bytesOf(all), bytesOf(again));
  // The tuner keeps each line's score (positions without pawns are left out).
  ASSERT_FALSE(data.entries.empty());
  for (const TuneEntry& e : data.entries) EXPECT_TRUE(e.searched);

  // Games end well before a thousand plies: skipping them leaves nothing.
  options.skipPlies = 1000;
  std::vector<PackedPosition> none;
  for (uint64_t index = 0; index < 2; index++) playSelfPlayGame(starts, options, index, none);
  EXPECT_TRUE(none.empty());
}

TEST(Datagen, ProgramWritesTheSameFileOnAnyNumberOfWorkersAndAsText) {
  const std::string one = testFilePath("datagen_", "1.bin"), two = testFilePath("datagen_", "2.bin");
  const std::string text = testFilePath("datagen_", ".txt"), plain = testFilePath("datagen_", "plain.txt");
  for (const std::string& f : {one, two, text, plain}) removeDataFile(f);
  ToolRun r = runDatagen(one, 150);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("positions 150"), std::string::npos) << r.err;
  r = runDatagen(two, 150, {"--threads", "2", "--scores"});
  EXPECT_EQ(r.code, 0) << r.err;
  const std::string bytes = fileBytes(one);
  EXPECT_EQ(bytes.size(), 150 * sizeof(PackedPosition));
  EXPECT_EQ(bytes, fileBytes(two));

  // The text lines are the records' positions, results and scores.
  r = runDatagen(text, 150, {"--threads", "2", "--text", "--scores"});
  EXPECT_EQ(r.code, 0) << r.err;
  r = runDatagen(plain, 150, {"--text"});
  EXPECT_EQ(r.code, 0) << r.err;
  const std::vector<PackedPosition> records = recordsOf(bytes);
  const std::vector<std::string> lines = linesOf(fileBytes(text)), plainLines = linesOf(fileBytes(plain));
  ASSERT_EQ(lines.size(), records.size());
  ASSERT_EQ(plainLines.size(), records.size());
  TuneData data;
  for (size_t i = 0; i < records.size(); i++) {
    EXPECT_EQ(lines[i], packedLine(records[i], true));
    EXPECT_EQ(plainLines[i], packedLine(records[i], false));
    std::string error;
    EXPECT_TRUE(addTuneLine(lines[i], data, error)) << lines[i] << ": " << error;
  }
  for (const std::string& f : {one, two, text, plain}) removeDataFile(f);
}

TEST(Datagen, ProgramGoesOnAsOneRunWouldHaveWritten) {
  const std::string out = testFilePath("datagen_", ".bin"), whole = testFilePath("datagen_", "whole.bin");
  removeDataFile(out);
  removeDataFile(whole);
  ToolRun r = runDatagen(whole, 140);
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string all = fileBytes(whole);
  ASSERT_EQ(all.size(), 140 * sizeof(PackedPosition));

  // 60, then on to 140 on two workers: the file one run to 140 writes (the
  // game cut at 60 goes on where it was cut).
  r = runDatagen(out, 60);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(fileBytes(out), all.substr(0, 60 * sizeof(PackedPosition)));
  r = runDatagen(out, 140, {"--threads", "2"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(fileBytes(out), all);

  // Done already: the file stays as it is.
  r = runDatagen(out, 140);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("already holds 140 positions"), std::string::npos) << r.err;
  EXPECT_EQ(fileBytes(out), all);

  // Positions its run info does not name yet (written after the info's last
  // update) go, and so does a record cut short; the run goes on from there.
  removeDataFile(out);
  r = runDatagen(out, 100);
  ASSERT_EQ(r.code, 0) << r.err;
  writeFile(out, all.substr(0, 120 * sizeof(PackedPosition) + 13));
  r = runDatagen(out, 140);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(fileBytes(out), all);
  // Fewer positions than the run info names: the file was cut by another hand.
  writeFile(out, all.substr(0, 120 * sizeof(PackedPosition)));
  r = runDatagen(out, 150);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("holds 120 positions, fewer than the 140 its run info names"), std::string::npos) << r.err;
  writeFile(out, all);

  // A run of other settings, or a file no run info describes, is refused
  // and left as it is.
  r = runDatagen(out, 150, {"--seed", "4"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("differ in seed 3 and 4"), std::string::npos) << r.err;
  remove((out + ".info").c_str());
  r = runDatagen(out, 150);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("holds 140 positions, and no"), std::string::npos) << r.err;
  EXPECT_EQ(fileBytes(out), all);
  removeDataFile(out);
  removeDataFile(whole);
}

// The records of a file in the order of their bytes, so that files that
// hold the same games in another order compare equal.
static std::vector<std::string> sortedRecords(const std::string& bytes) {
  std::vector<std::string> records;
  for (size_t at = 0; at + sizeof(PackedPosition) <= bytes.size(); at += sizeof(PackedPosition))
    records.push_back(bytes.substr(at, sizeof(PackedPosition)));
  std::sort(records.begin(), records.end());
  return records;
}

TEST(Datagen, ShardsHoldTheRunsGamesOnceEachAndRepeat) {
  const std::string whole = testFilePath("datagen_", "run.bin");
  removeDataFile(whole);
  ToolRun r = runDatagen(whole, 0, {"--games", "7", "--threads", "3"});
  ASSERT_EQ(r.code, 0) << r.err;
  std::string joined;
  for (int k = 1; k <= 3; k++) {
    const std::string part = testFilePath("datagen_", "part" + std::to_string(k) + ".bin");
    removeDataFile(part);
    r = runDatagen(part, 0, {"--games", "7", "--shard", std::to_string(k) + "/3"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string bytes = fileBytes(part);
    EXPECT_FALSE(bytes.empty());
    EXPECT_NE(fileBytes(part + ".info").find("shard-index " + std::to_string(k) + "\nshard-count 3\n"),
              std::string::npos);
    // Written again on another number of workers: the same part.
    removeDataFile(part);
    r = runDatagen(part, 0, {"--games", "7", "--shard", std::to_string(k) + "/3", "--threads", "2"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(fileBytes(part), bytes);
    joined += bytes;
    removeDataFile(part);
  }
  EXPECT_EQ(sortedRecords(joined), sortedRecords(fileBytes(whole)));
  removeDataFile(whole);
}

TEST(Datagen, ProgramAppendsTextLinesAndKeepsTheFormsApart) {
  const std::string text = testFilePath("datagen_", ".txt"), records = testFilePath("datagen_", ".bin");
  removeDataFile(text);
  removeDataFile(records);
  ToolRun r = runDatagen(text, 40, {"--text", "--scores"});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string first = fileBytes(text);
  ASSERT_EQ(linesOf(first).size(), 40u);
  // A line cut short goes; the run goes on from the last whole one.
  writeFile(text, first + "8/8/8/4k3");
  r = runDatagen(text, 50, {"--text", "--scores"});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string more = fileBytes(text);
  EXPECT_EQ(more.substr(0, first.size()), first);
  const std::vector<std::string> lines = linesOf(more);
  ASSERT_EQ(lines.size(), 50u);
  EXPECT_EQ(more.back(), '\n');
  TuneData data;
  for (const std::string& line : lines) {
    std::string error;
    EXPECT_TRUE(addTuneLine(line, data, error)) << line << ": " << error;
  }

  // Records never go after lines, nor lines after records.
  r = runDatagen(records, 10);
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string bytes = fileBytes(records);
  r = runDatagen(text, 60);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("does not hold 32-byte records"), std::string::npos) << r.err;
  r = runDatagen(records, 20, {"--text"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("holds records, not text lines"), std::string::npos) << r.err;
  EXPECT_EQ(fileBytes(text), more);
  EXPECT_EQ(fileBytes(records), bytes);
  removeDataFile(text);
  removeDataFile(records);
}

TEST(Datagen, BadInputGivesItsError) {
  const std::string out = testFilePath("datagen_", ".bin");
  const std::string openingsFile = suitePath("openings-dev.epd");
  removeDataFile(out);
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* error;
  } cases[] = {
      {{"--out", out, "--positions", "10", "--openings", "missing.epd"}, 1, "cannot read the openings file"},
      {{"--out", "/nonexistent/folder/x.bin", "--positions", "10", "--openings", openingsFile}, 1, "cannot write"},
      {{"--out", "/dev/full", "--positions", "10", "--nodes", "200", "--openings", openingsFile}, 1, "error writing"},
      {{"--out", "/dev/full", "--positions", "10", "--nodes", "200", "--text", "--openings", openingsFile}, 1,
       "error writing"},
      {{"--out", out, "--positions", "0"}, 2, "bad value for --positions"},
      {{"--out", out, "--threads"}, 2, "needs a value"},
      {{"--out", out, "--positions", "5", "--skip", "-1"}, 2, "bad value for --skip"},
      {{"--positions", "5"}, 2, "--out is needed"},
      {{"--out", out}, 2, "--positions or --games is needed"},
      {{"--out", out, "--games", "5", "--shard", "3/2"}, 2, "bad value for --shard"},
      {{"--out", out, "--pgn", "x.pgn", "--seed", "2"}, 2, "--seed does not go with it"},
  };
  for (const Case& c : cases) {
    const ToolRun r = runTool(KALVO_DATAGEN_TOOL, c.args);
    EXPECT_EQ(r.code, c.code) << c.error;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
  }
  removeDataFile(out);
}

// Starts kalvo-datagen with these arguments, its standard error to /dev/null; its process id.
static pid_t spawnDatagen(std::vector<std::string> args) {
  args.insert(args.begin(), KALVO_DATAGEN_TOOL);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

TEST(Datagen, InterruptedRunLeavesWholePositionsAndGoesOn) {
  for (const bool text : {false, true}) {
    SCOPED_TRACE(text ? "text" : "records");
    const std::string out = testFilePath("datagen_", text ? ".txt" : ".bin");
    removeDataFile(out);
    std::vector<std::string> args = {"--out",  out,  "--positions", "100000000", "--nodes", "300",
                                     "--seed", "3",  "--openings",  suitePath("openings-dev.epd")};
    if (text) args.push_back("--text");
    const pid_t pid = spawnDatagen(args);
    ASSERT_GT(pid, 0);
    // Interrupted once some games are written, in the middle of others.
    for (int i = 0; i < 600 && fileBytes(out).size() < 5000; i++) usleep(50000);
    kill(pid, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    const std::string bytes = fileBytes(out);
    ASSERT_GE(bytes.size(), 5000u);
    long count = 0;
    if (text) {
      EXPECT_EQ(bytes.back(), '\n');
      TuneData data;
      for (const std::string& line : linesOf(bytes)) {
        std::string error;
        ASSERT_TRUE(addTuneLine(line, data, error)) << line << ": " << error;
        count++;
      }
    } else {
      ASSERT_EQ(bytes.size() % sizeof(PackedPosition), 0u);
      for (const PackedPosition& r : recordsOf(bytes)) {
        EXPECT_NE(packedFen(r), "");
        EXPECT_LE(r.result, 2);
        EXPECT_LE(std::abs(r.score), writtenScoreLimit);
        count++;
      }
    }
    // The same command, told to stop a little later, goes on from there.
    const ToolRun r = runDatagen(out, count + 5, text ? std::vector<std::string>{"--text"} : std::vector<std::string>{});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string more = fileBytes(out);
    EXPECT_EQ(more.substr(0, bytes.size()), bytes);
    EXPECT_EQ(text ? (long)linesOf(more).size() : (long)(more.size() / sizeof(PackedPosition)), count + 5);
    // ... and the file is the one a run that was never interrupted writes.
    const std::string fresh = testFilePath("datagen_", text ? "fresh.txt" : "fresh.bin");
    removeDataFile(fresh);
    const ToolRun once = runDatagen(fresh, count + 5, text ? std::vector<std::string>{"--text"} : std::vector<std::string>{});
    ASSERT_EQ(once.code, 0) << once.err;
    EXPECT_EQ(fileBytes(fresh), more);
    removeDataFile(fresh);
    removeDataFile(out);
  }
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
  const std::string out = testFilePath("datagen_", ".txt"), packed = testFilePath("datagen_", ".bin");
  const std::string games = std::string(KALVO_FIXTURES_DIR) + "/datagen_games.pgn";
  removeDataFile(out);
  removeDataFile(packed);
  ToolRun r = runTool(KALVO_DATAGEN_TOOL, {"--out", out, "--pgn", games, "--text", "--scores"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("illegal move \"Ke3\""), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("games 5 (with a result 4)"), std::string::npos) << r.err;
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
  // The game without comments gives its lines without a score.
  EXPECT_EQ(lines.back(), before({"Nf3"}) + " [0.5]");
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

  // Records: those of the lines with a score, in the same order.
  std::vector<std::string> scored;
  for (const std::string& line : lines)
    if (line.back() != ']') scored.push_back(line);
  ASSERT_EQ(scored.size(), lines.size() - 2);
  r = runTool(KALVO_DATAGEN_TOOL, {"--out", packed, "--pgn", games, "--positions", "4"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(fileBytes(packed).size(), 4 * sizeof(PackedPosition));
  // The same command without the limit goes on after the four: each once.
  r = runTool(KALVO_DATAGEN_TOOL, {"--out", packed, "--pgn", games});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("positions 5 written after the 4 the file held"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("2 without a recorded score left out"), std::string::npos) << r.err;
  const std::vector<PackedPosition> records = recordsOf(fileBytes(packed));
  ASSERT_EQ(records.size(), scored.size());
  for (size_t i = 0; i < records.size(); i++) EXPECT_EQ(packedLine(records[i], true), scored[i]);

  // --skip leaves out each game's first plies; --positions stops early.
  removeDataFile(out);
  r = runTool(KALVO_DATAGEN_TOOL,
              {"--out", out, "--pgn", games, "--text", "--scores", "--skip", "1", "--positions", "2"});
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
  removeDataFile(out);
  removeDataFile(packed);
}
