// Table files of any size and content through the class loader, the
// in-memory probe and the root distance probe.
//
// Input: byte 0 picks the class, byte 1 how the files are cut (exact size,
// one byte short, one byte long, or just the input), the rest is the content,
// repeated to fill a file.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/output.h"
#include "egtb/bitbases.h"
#include "egtb/classes.h"
#include "egtb/tables.h"
#include "search/init.h"
#include "shell/fen.h"
#include "shell/shellstate.h"

// One position of each class, in the order of the class table.
static const char* const classPositions[endgameClassCount] = {
    "8/8/8/3k4/8/8/8/KQ6 w - - 0 1",       "8/8/8/3k4/8/8/8/KR6 b - - 0 1",
    "8/8/8/3k4/8/8/4P3/K7 w - - 0 1",      "7q/8/8/3k4/8/8/8/K1Q5 w - - 0 1",
    "7r/8/8/3k4/8/8/8/K1R5 b - - 0 1",     "7r/8/8/3k4/8/8/8/K1Q5 w - - 0 1",
    "7n/8/8/3k4/8/8/8/K1R5 w - - 0 1",     "7b/8/8/3k4/8/8/8/K1R5 w - - 0 1",
    "7n/8/8/3k4/8/8/8/K1Q5 b - - 0 1",     "7b/8/8/3k4/8/8/8/K1Q5 w - - 0 1",
    "8/8/8/3k4/8/8/8/KBN5 w - - 0 1",      "8/8/8/3k4/8/8/8/KBB5 b - - 0 1",
    "7n/8/8/3k4/8/8/1P6/K7 w - - 0 1",     "7n/8/8/3k4/8/8/2P5/K7 b - - 0 1",
    "7b/8/8/3k4/8/8/6P1/K7 w - - 0 1",     "7b/8/8/3k4/8/8/4P3/K7 w - - 0 1",
    "7r/8/8/3k4/8/8/1P6/K7 b - - 0 1",     "7r/8/8/3k4/8/8/3P4/K7 w - - 0 1",
    "7q/8/8/3k4/8/8/7P/K7 w - - 0 1",      "7q/8/8/3k4/8/8/5P2/K7 b - - 0 1",
    "8/p7/8/3k4/8/8/1P6/K7 w - - 0 1"};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::string sink, folder;
  if (folder.empty()) {
    initTables();
    outputCapture = &sink;
    const char* tmp = getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : P_tmpdir) + "/kalvo-fuzz-tables-XXXXXX";
    if (!mkdtemp(&name[0])) abort();
    folder = name;
  }
  if (size < 3) return 0;
  sink.clear();
  const int k = data[0] % endgameClassCount;
  const EndgameClass& c = endgameClasses[k];
  size_t length = c.bytes;
  switch (data[1] % 4) {
    case 1: length = c.bytes - 1; break;
    case 2: length = c.bytes + 1; break;
    case 3: length = size - 2; break;
    default: break;
  }
  std::string content(length, '\0');
  for (size_t i = 0; i < length; i++) content[i] = (char)data[2 + i % (size - 2)];
  for (int f = 0; f < c.fileCount; f++) {
    FILE* out = fopen((folder + "/" + c.files[f]).c_str(), "wb");
    if (!out) abort();
    fwrite(content.data(), 1, content.size(), out);
    fclose(out);
  }
  egtbPath = folder + "/";
  distanceTablesPresent = true;
  setUpGamePosition(classPositions[k]);   // also releases every loaded class
  for (int ply = 1; ply < 4; ply++) probeEndgameTables(game.board.position, game.board.position.sideToMove, ply);
  probeDistanceTableAtRoot(game.board.position, game.board.position.sideToMove);
  for (int f = 0; f < c.fileCount; f++) unlink((folder + "/" + c.files[f]).c_str());
  return 0;
}
