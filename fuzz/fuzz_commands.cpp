// Input lines through the command interpreter in each mode, with every
// search cut to a tiny depth and the board checked after every command.
#include <cstddef>
#include <cstdint>
#include <string>

#include "board/consistency.h"
#include "board/output.h"
#include "eval/pawnhash.h"
#include "search/init.h"
#include "search/limits.h"
#include "search/pool.h"
#include "search/search.h"
#include "search/transtable.h"
#include "shell/engineturn.h"
#include "shell/input.h"
#include "shell/interpreter.h"
#include "shell/listening.h"
#include "shell/shellstate.h"
#include "shell/startup.h"

static const size_t maxLines = 48;
static const int searchDepth = 3;
static const long smallTableSize = 1024;

// Commands that read files or run without bound are left to their own targets.
static bool allowed(const std::string& line) {
  return line.rfind("epdtest", 0) != 0 && line.rfind("perft", 0) != 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::string sink;
  static bool ready = false;
  if (!ready) {
    initTables();
    fullChecks = true;
    searchPool.pollInput = serviceSearchInput;
    ready = true;
  }
  // Small tables keep the new-game reset cheap ("uci" and "setoption" in the
  // input still resize them).
  if (transTableBuckets > smallTableSize || pawnHashEntries > smallTableSize) {
    transTableBuckets = pawnHashEntries = smallTableSize;
    transTableMask = pawnHashMask = smallTableSize - 1;
    resizeTransTable();
    resizePawnHashes();
  }
  if (size == 0) return 0;
  sink.clear();
  outputCapture = &sink;
  session.protocol = consoleProtocol;
  session.editMode = session.forceMode = session.analyzeMode = session.ponderEnabled = false;
  session.quitRequested = session.searchRequested = false;
  session.depthLimited = false;
  session.time.mode = fixedTimePerMove;
  session.time.moveTime = 1000;
  newGame();

  // The first byte chooses the mode the lines are read in.
  switch (data[0] % 4) {
    case 1: session.protocol = uciProtocol; break;
    case 2: interpretLine("xboard"); break;
    case 3: interpretLine("xboard"); interpretLine("edit"); break;
    default: break;
  }
  // The lines go through the input queue as the reader would queue them, so
  // that a search sees the ones that follow its "go" ("stop", "?", "ponderhit",
  // analysis and ponder commands) exactly as it would in a session.
  resetInput();
  std::string text((const char*)data + 1, size - 1);
  size_t start = 0, lines = 0;
  while (start <= text.size() && lines++ < maxLines) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (allowed(line)) queueInputLine(line);
  }
  closeInput();
  std::string line;
  while (!session.quitRequested) {
    if (engineTurnDue()) {
      session.depthLimited = true;
      session.depthLimit = searchDepth;
      session.time.mode = fixedTimePerMove;
      session.time.moveTime = 1000;
      takeEngineTurn();
    } else if (nextInputLine(line)) {
      serveInputLine(line);
    } else {
      break;
    }
    sink.clear();
  }
  resetInput();
  outputCapture = nullptr;
  return 0;
}
