#include "test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "board/output.h"
#include "search/init.h"
#include "search/limits.h"
#include "search/thread.h"
#include "shell/engineturn.h"
#include "shell/fen.h"
#include "shell/input.h"
#include "shell/interpreter.h"
#include "shell/listening.h"
#include "shell/perft.h"
#include "shell/shellstate.h"

void initTestEngine() {
  static bool done = false;
  if (done) return;
  done = true;
  initTables();
  pollInput = serviceSearchInput;
  std::string sink;
  outputCapture = &sink;
  newGame();
  outputCapture = nullptr;
}

bool setUp(const std::string& fen) {
  initTestEngine();
  std::string sink;
  outputCapture = &sink;
  bool ok = setPositionFromFen(fen);
  outputCapture = nullptr;
  return ok;
}

EvalState& gameEval() {
  static EvalState* state = nullptr;
  if (!state) {
    state = new EvalState;
    initEvalState(*state, gameBoard);
    resizePawnHash(*state);
  }
  return *state;
}

SearchThread& rootThread() {
  initTestEngine();
  SearchThread& t = mainThread();
  copyRootPosition(t.board, gameBoard);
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
  std::string out;
  outputCapture = &out;
  playEngineMove();
  outputCapture = nullptr;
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

std::vector<PerftCase> loadPerftSuite() {
  std::vector<PerftCase> cases;
  std::ifstream in(suitePath("perftsuite.epd"));
  if (!in) ADD_FAILURE() << "cannot read " << suitePath("perftsuite.epd");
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
  perftVerify = verify;
  perftFailure.clear();
  perftNodes = 0;
  perftNode(gameBoard, gameBoard.position.sideToMove, depth, 1);
  perftVerify = false;
  EXPECT_EQ(perftFailure, "") << fen;
  return perftNodes;
}
