// Helpers shared by the unit tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "eval/evalstate.h"
#include "search/thread.h"
#include "shell/fen.h"
#include "shell/shellstate.h"

// Square of a name such as "e4".
inline Square sq(const char* name) { return squareFromName(name); }

// Fills the engine's tables once per test program.
void initTestEngine();

// Keeps the engine's settings and the game as they are when it is made and
// puts them back when it goes: the options (table sizes, threads, move
// overhead, the table folder, the evaluation network), the protocol mode and its thinking output, the
// time settings and search limits, the book switches, the game position with
// its records, the output sink and the input queue. Every test runs inside
// one (the support code installs it), so a test may change any of these and
// the tests after it, in whatever order, start from the same engine.
class EngineStateGuard {
 public:
  EngineStateGuard();
  ~EngineStateGuard();
  EngineStateGuard(const EngineStateGuard&) = delete;
  EngineStateGuard& operator=(const EngineStateGuard&) = delete;

 private:
  struct Saved;
  std::unique_ptr<Saved> saved;
};
// Sets up a FEN as the game position; false when it is not playable.
bool setUp(const std::string& fen);
// An evaluation state of the game board with its own pawn hash (made on the
// first call, at the configured size).
EvalState& gameEval();
// The main search thread with the game position copied in as its root (and
// the network's accumulators of it): the search's procedures work on the
// thread's own board.
SearchThread& rootThread();
// Runs one command line through the interpreter and returns what it printed.
std::string runCommand(const std::string& line);
// Sends the set-up command and the "go" line and lets the engine take its
// move, with the lines of during queued as if they had arrived while it
// searched; returns everything it printed. The options stay as they are.
std::string playMove(const std::string& setUpCommand, const std::string& go,
                     const std::vector<std::string>& during = {});
// playMove after "uci", which sets every option to its default.
std::string engineMove(const std::string& setUpCommand, const std::string& go,
                       const std::vector<std::string>& during = {});
// Lets the engine take the turn that is due (takeEngineTurn) with check called
// at every clock check of the search in place of the input service (check
// calls serviceSearchInput itself when the input is to be read, and keeps
// searchPool.inputWaiting raised as long as it wants to be called); returns
// everything the turn printed.
std::string turnWithCheck(void (*check)());
// The lines of a text, without their line feeds.
std::vector<std::string> linesOf(const std::string& text);
// Perft of a FEN to a depth, with the board checked after every make and
// unmake when asked; a refused FEN or a failed check fails the test.
unsigned long long perftFrom(const std::string& fen, int depth, bool verify);
// One position of the perft suite with its published counts by depth.
struct PerftCase {
  std::string fen;
  std::vector<unsigned long long> counts;   // counts[d - 1] for depth d
};
// The perft suite; empty when its file cannot be read.
std::vector<PerftCase> loadPerftSuite();
// The positions and counts of a perft file of tests/data in the suite's
// format (chess960.epd, chess960-castling.epd); empty when it cannot be read.
std::vector<PerftCase> loadPerftFile(const std::string& name);
// Path of a public test suite in tests/data.
std::string suitePath(const std::string& name);
// Path of a file of the running test in the temporary folder, named from the
// prefix, the test's name, the process and the suffix: tests may run at the
// same time (the same test too, from two builds), and none leaves a file in
// the working folder.
std::string testFilePath(const std::string& prefix, const std::string& suffix);
// The bytes of a file; empty when it cannot be read.
std::string fileBytes(const std::string& path);
// What a program run by runTool did: its exit code and its two output streams.
struct ToolRun {
  int code;
  std::string out;
  std::string err;
};
// Runs program with these arguments, no input and its output streams caught.
ToolRun runTool(const std::string& program, std::vector<std::string> args);
