// One EPD line as the test runner reads it: the best-move list after "bm"
// and the FEN before it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "board/consistency.h"
#include "board/output.h"
#include "shell/epd.h"
#include "shell/fen.h"
#include "shell/shellstate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quietEngine();
  const std::string line((const char*)data, size);
  const size_t bm = line.find("bm");
  if (bm == std::string::npos) return 0;
  BestMove moves[maxBestMoves];
  int count = 0;
  const int outcome = parseBestMoves(line.substr(bm + 2), moves, count);
  if (count < 0 || count > maxBestMoves) abort();
  if (outcome == bestMovesRead)
    for (int i = 0; i < count; i++)
      if (moves[i].pieceType < 1 || moves[i].pieceType > 6 || moves[i].target < 0 || moves[i].target > 63)
        abort();
  if (setUpGamePosition(line.substr(0, bm)) && !positionIsConsistent(game.board, 1, game.board.position.sideToMove))
    abort();
  return 0;
}
