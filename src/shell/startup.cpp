#include "shell/startup.h"

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/attacks.h"
#include "board/consistency.h"
#include "board/keys.h"
#include "board/masks.h"
#include "board/output.h"
#include "board/plystate.h"
#include "board/settings.h"
#include "board/validate.h"
#include "egtb/tables.h"
#include "eval/evaltables.h"
#include "search/search.h"
#include "shell/bench.h"
#include "shell/book.h"
#include "shell/config.h"
#include "shell/gameend.h"
#include "shell/gamemove.h"
#include "shell/interpreter.h"
#include "shell/shellstate.h"

// Longest input line kept; the rest of a longer line is dropped.
static const size_t maxInputLine = 65536;

#ifdef NDEBUG
bool boardGuard = false;
#else
bool boardGuard = true;
#endif

void guardBoard(const char* after) {
  // A board being built in edit mode is checked when edit mode ends.
  if (!boardGuard || editMode) return;
  const std::string problem = positionInconsistency(1, position.sideToMove);
  if (problem.empty()) return;
  fprintf(stderr, "board check failed after %s: %s\n", after, problem.c_str());
  abort();
}

void initTables() {
  initBoardMasks();
  initAttackTables();
  initEvalMasks();
  initEndgameIndexTables();
  initHashKeys();
}

bool readInputLine(std::string& line) {
  static char buffer[4096];
  static size_t start = 0, end = 0;
  line.clear();
  for (;;) {
    if (start == end) {
      ssize_t n = read(0, buffer, sizeof buffer);
      if (n <= 0) return !line.empty();
      start = 0;
      end = (size_t)n;
    }
    char* newline = (char*)memchr(buffer + start, '\n', end - start);
    size_t stop = newline ? (size_t)(newline - buffer) : end;
    size_t room = maxInputLine - line.size();
    size_t take = stop - start < room ? stop - start : room;
    line.append(buffer + start, take);
    start = newline ? stop + 1 : end;
    if (newline) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
  }
}

void playEngineMove() {
  rootScore = 0;
  mateFound = false;
  const Side side = position.sideToMove;
  if (side == white && forceMovesWhite > 0)
    movesToGo -= forceMovesWhite;
  else if (side == black && forceMovesBlack > 0)
    movesToGo -= forceMovesBlack;
  forceMovesWhite = forceMovesBlack = 0;

  Move move = 0;
  const int total = bookActive ? probeBook((int)moveHistory.size()) : 0;
  if (total > 1) {
    if (movesToGo <= 0) movesToGo = movesPerControl;
    move = bookMoveFromKey(pickBookCandidate(total));
    movesToGo--;
    if (move == 0 || !validateMove(side, move, 1)) {
      move = 0;
      movesToGo++;
      bookActive = false;
    }
  } else {
    bookActive = false;
  }

  if (move == 0) {
    // A position that cannot be searched (set up by hand with a king
    // missing, or with the side not to move in check) gets no move.
    if (!positionIsPlayable()) {
      searchRequested = false;
      return;
    }
    timeBudget();
    searchGeneration = searchGeneration >= 100 ? 0 : searchGeneration + 1;
    rootScore = 0;
    move = think();
    if (move == 0) {
      searchRequested = false;
      return;
    }
  }

  const std::string text = moveText(move);
  playGameMove(move);
  pushGameRecord();
  sendLine((xboardMode ? "move " : "bestmove ") + text);
  announceAfterEngineMove();
  searchRequested = false;
}

int runEngine(int argc, char** argv) {
  // A GUI that closes the pipe must not kill the engine mid-line, and xboard's
  // interrupt signal is not one the engine answers.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGINT, SIG_IGN);

  bookLoaded = loadBook();
  initTables();
  seedBookRandom((unsigned)std::chrono::high_resolution_clock::now().time_since_epoch().count());
  if (argc > 1 && strcmp(argv[1], "bench") == 0) return runBench(argc, argv);
  readConfig();
  xboardMode = false;
  uciMode = false;
  timeMode = 3;
  movesPerControl = 0;
  secondsPerMove = 10;
  incrementSeconds = 0;
  distanceTablesPresent = testDistanceTables();
  newGame();

  std::string line;
  for (;;) {
    if (!searchRequested || forceMode) {
      if (!readInputLine(line)) break;   // end of input ends the engine as "quit" does
      interpretLine(line);
      guardBoard(line.c_str());
      continue;
    }
    if (quitRequested) break;
    playEngineMove();
    guardBoard("the engine's move");
  }
  return 0;
}
