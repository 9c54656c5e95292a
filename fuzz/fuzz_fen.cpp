// A FEN text through the reader, then every generator, make and unmake of
// every move with the board checked, the evaluation and a shallow search.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "board/consistency.h"
#include "board/evasions.h"
#include "board/exchange.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/output.h"
#include "board/plystate.h"
#include "board/settings.h"
#include "eval/evaluate.h"
#include "search/search.h"
#include "shell/fen.h"

static void check(int ply, Side side) {
  if (!positionIsConsistent(ply, side)) abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quietEngine();
  if (!setPositionFromFen(std::string((const char*)data, size))) return 0;
  const Side side = position.sideToMove;
  check(1, side);

  generateAllMoves(side, 1);
  for (Move i = 1; i <= moveList[1][0]; i++) {
    const Move m = moveList[1][i];
    staticExchange(side, m);
    if (makeMove(side, m, 1)) {
      check(2, side ^ 1);
      evaluate(side ^ 1, 2, -32700, 32700);
      evaluate(side ^ 1, 2, 0, 1);
    }
    unmakeMove(side, m, 1);
    check(1, side);
  }
  generateQuietMoves(side, 1);
  generateCaptures(side, 1, position.whitePieces, position.blackPieces);
  generateChecks(side, 1, position.whitePieces, position.blackPieces);
  if (plyStack[1].inCheck) generateEvasions(side, 1);
  check(1, side);
  evaluate(side, 1, -32700, 32700);

  depthLimited = true;
  depthLimit = 3;
  timeSettings.mode = fixedTimePerMove;
  timeSettings.moveTime = 1000;
  timeBudget();
  think();
  check(1, side);
  return 0;
}
