#include "test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "board/consistency.h"
#include "board/output.h"
#include "egtb/syzygy.h"
#include "egtb/tables.h"
#include "eval/network.h"
#include "eval/pawnhash.h"
#include "search/init.h"
#include "search/limits.h"
#include "search/pool.h"
#include "search/searchmove.h"
#include "search/think.h"
#include "search/thread.h"
#include "search/timecontrol.h"
#include "search/transtable.h"
#include "shell/engineturn.h"
#include "shell/fen.h"
#include "shell/input.h"
#include "shell/interpreter.h"
#include "shell/listening.h"
#include "shell/perft.h"
#include "shell/shellstate.h"

// What a call of f printed.
static std::string printedBy(void (*f)()) {
  std::string out;
  outputCapture = &out;
  f();
  outputCapture = nullptr;
  return out;
}

void initTestEngine() {
  static bool done = false;
  if (done) return;
  done = true;
  initTables();
  searchPool.pollInput = serviceSearchInput;
  std::string sink;
  outputCapture = &sink;
  newGame();
  outputCapture = nullptr;
}

struct EngineStateGuard::Saved {
  long transTableBuckets, transTableMask;
  int searchGeneration;
  long pawnHashEntries, pawnHashMask;
  int searchThreadCount;
  std::string egtbPath;
  bool distanceTablesPresent;
  SyzygySettings syzygy;
  bool networkEnabled;
  std::string networkSource;
  SearchLimits searchLimits;
  bool stopSearch;
  Session session;
  Game game;
  std::string* outputCapture;
};

EngineStateGuard::EngineStateGuard() : saved(new Saved) {
  initTestEngine();
  Saved& s = *saved;
  s.transTableBuckets = transTableBuckets;
  s.transTableMask = transTableMask;
  s.searchGeneration = searchGeneration;
  s.pawnHashEntries = pawnHashEntries;
  s.pawnHashMask = pawnHashMask;
  s.searchThreadCount = searchPool.threadCount;
  s.egtbPath = egtbPath;
  s.distanceTablesPresent = distanceTablesPresent;
  s.syzygy = syzygySettings;
  s.networkEnabled = networkEnabled;
  s.networkSource = networkSource;
  s.searchLimits = searchPool.limits;
  s.stopSearch = searchPool.stop;
  s.session = session;
  s.game = game;
  s.outputCapture = outputCapture;
}

EngineStateGuard::~EngineStateGuard() {
  const Saved& s = *saved;
  outputCapture = s.outputCapture;
  resetInput();
  searchPool.stop = s.stopSearch;
  // Every test starts without Syzygy tables.
  syzygySettings = s.syzygy;
  std::string none;
  if (syzygyMen() > 0) initSyzygy("", none);
  // Tables are reallocated only when their size changed: a resize clears them.
  if (transTableBuckets != s.transTableBuckets || transTableMask != s.transTableMask) {
    transTableBuckets = s.transTableBuckets;
    transTableMask = s.transTableMask;
    resizeTransTable();
  }
  searchGeneration = s.searchGeneration;
  setSearchThreads(s.searchThreadCount);
  if (pawnHashEntries != s.pawnHashEntries || pawnHashMask != s.pawnHashMask) {
    pawnHashEntries = s.pawnHashEntries;
    pawnHashMask = s.pawnHashMask;
    resizePawnHashes();
  }
  // Classes loaded from another folder, or from this one by the test, are
  // forgotten; they load again when probed.
  egtbPath = s.egtbPath;
  distanceTablesPresent = s.distanceTablesPresent;
  releaseEndgameClasses();
  // Tests evaluate with the embedded network unless they choose otherwise.
  networkEnabled = s.networkEnabled;
  if (networkSource != s.networkSource) loadEmbeddedNetwork();
  searchPool.limits = s.searchLimits;
  session = s.session;
  game = s.game;
}

namespace {

// Runs every test of the program inside an EngineStateGuard.
class RestoreEngineStateAfterEachTest : public ::testing::EmptyTestEventListener {
  std::unique_ptr<EngineStateGuard> guard;
  void OnTestStart(const ::testing::TestInfo&) override { guard.reset(new EngineStateGuard); }
  void OnTestEnd(const ::testing::TestInfo&) override { guard.reset(); }
};

const bool restoreInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new RestoreEngineStateAfterEachTest);
  return true;
}();

}  // namespace

bool setUp(const std::string& fen) {
  initTestEngine();
  std::string sink;
  outputCapture = &sink;
  bool ok = setUpGamePosition(fen);
  outputCapture = nullptr;
  return ok;
}

EvalState& gameEval() {
  static EvalState* state = nullptr;
  if (!state) {
    state = new EvalState;
    initEvalState(*state, game.board);
    resizePawnHash(*state);
  }
  return *state;
}

SearchThread& rootThread() {
  initTestEngine();
  SearchThread& t = mainThread();
  copyRootPosition(t.board, game.board);
  setRootAccumulator(t);
  return t;
}

std::string runCommand(const std::string& line) {
  initTestEngine();
  std::string out;
  outputCapture = &out;
  interpretLine(line);
  outputCapture = nullptr;
  return out;
}

std::string engineMove(const std::string& setUpCommand, const std::string& go,
                       const std::vector<std::string>& during) {
  runCommand("uci");
  return playMove(setUpCommand, go, during);
}

std::string playMove(const std::string& setUpCommand, const std::string& go,
                     const std::vector<std::string>& during) {
  runCommand(setUpCommand);
  runCommand(go);
  resetInput();
  for (const std::string& line : during) queueInputLine(line);
  const std::string out = printedBy(playEngineMove);
  resetInput();
  return out;
}

std::string turnWithCheck(void (*check)()) {
  void (*const pollInput)() = searchPool.pollInput;
  searchPool.pollInput = check;
  resetInput();
  searchPool.inputWaiting = true;
  const std::string out = printedBy(takeEngineTurn);
  searchPool.pollInput = pollInput;
  resetInput();
  return out;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string suitePath(const std::string& name) { return std::string(KALVO_SUITES_DIR) + "/" + name; }

std::string testFilePath(const std::string& prefix, const std::string& suffix) {
  // The process id keeps apart the same test run at once from two builds.
  return ::testing::TempDir() + prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
         std::to_string(getpid()) + suffix;
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

ToolRun runTool(const std::string& program, std::vector<std::string> args) {
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  const std::string outPath = testFilePath("tool_", ".out"), errPath = testFilePath("tool_", ".err");
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  int status = 0;
  EXPECT_EQ(spawned, 0) << "cannot run " << argv[0];
  EXPECT_EQ(spawned == 0 ? waitpid(pid, &status, 0) : pid, pid);
  EXPECT_TRUE(WIFEXITED(status));
  ToolRun r = {WEXITSTATUS(status), fileBytes(outPath), fileBytes(errPath)};
  remove(outPath.c_str());
  remove(errPath.c_str());
  return r;
}

std::vector<PerftCase> loadPerftSuite() { return loadPerftFile("perftsuite.epd"); }

std::vector<PerftCase> loadPerftFile(const std::string& name) {
  std::vector<PerftCase> cases;
  std::ifstream in(suitePath(name));
  if (!in) ADD_FAILURE() << "cannot read " << suitePath(name);
  std::string line;
  while (std::getline(in, line)) {
    size_t semi = line.find(';');
    if (semi == std::string::npos) continue;
    PerftCase c;
    c.fen = line.substr(0, semi);
    std::stringstream rest(line.substr(semi));
    std::string field;
    while (std::getline(rest, field, ';')) {
      size_t space = field.find(' ');
      if (field.size() < 2 || field[0] != 'D' || space == std::string::npos) continue;
      c.counts.push_back(std::stoull(field.substr(space + 1)));
    }
    cases.push_back(c);
  }
  return cases;
}

unsigned long long perftFrom(const std::string& fen, int depth, bool verify) {
  EXPECT_TRUE(setUp(fen)) << fen;
  std::string failure;
  const bool checksBefore = fullChecks;
  fullChecks = false;
  const uint64_t nodes = perftCount(game.board, game.board.position.sideToMove, depth, 1, verify ? &failure : nullptr);
  fullChecks = checksBefore;
  EXPECT_EQ(failure, "") << fen;
  return nodes;
}
