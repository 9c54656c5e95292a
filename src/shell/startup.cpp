#include "shell/startup.h"

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/consistency.h"
#include "board/output.h"
#include "board/plystate.h"
#include "board/validate.h"
#include "egtb/tables.h"
#include "search/init.h"
#include "search/limits.h"
#include "search/pool.h"
#include "search/search.h"
#include "shell/annotate.h"
#include "shell/bench.h"
#include "shell/book.h"
#include "shell/config.h"
#include "shell/engineturn.h"
#include "shell/input.h"
#include "shell/listening.h"
#include "shell/shellstate.h"

void guardBoard(const char* after) {
  // A board being built in edit mode is checked when edit mode ends.
  if (!fullChecks || session.editMode) return;
  const std::string problem = positionInconsistency(game.board, 1, game.board.position.sideToMove);
  if (problem.empty()) return;
  fprintf(stderr, "board check failed after %s: %s\n", after, problem.c_str());
  abort();
}

int runEngine(int argc, char** argv) {
  // A GUI that closes the pipe must not kill the engine mid-line, and xboard's
  // interrupt signal is not one the engine answers.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGINT, SIG_IGN);

  session.bookLoaded = loadBook();
  initTables();
  seedBookRandom((unsigned)std::chrono::high_resolution_clock::now().time_since_epoch().count());
  // The command-line tools: the benchmark and game analysis.
  const bool bench = argc > 1 && strcmp(argv[1], "bench") == 0;
  if (bench || (argc > 1 && strcmp(argv[1], "annotate") == 0)) {
    const int exitCode = bench ? runBench(argc, argv) : runAnnotate(argc, argv);
    shutdownSearchThreads();
    dropTransTablePages();
    return exitCode;
  }
  readConfig();
  session.protocol = consoleProtocol;
  session.time = startTimeSettings;
  distanceTablesPresent = testDistanceTables();
  newGame();

  searchPool.pollInput = serviceSearchInput;
  startInputReader();
  runMainLoop();
  shutdownSearchThreads();
  dropTransTablePages();
  return 0;
}
