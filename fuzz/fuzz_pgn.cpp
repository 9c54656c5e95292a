// PGN text through the reader, then every game's moves read in algebraic
// notation and played from the start position with the board checked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "board/consistency.h"
#include "board/output.h"
#include "board/san.h"
#include "board/types.h"
#include "shell/fen.h"
#include "shell/gamemove.h"
#include "shell/pgn.h"
#include "shell/shellstate.h"

// Plies played per game at most.
static const size_t maxFuzzPlies = 60;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quietEngine();
  std::istringstream in(std::string((const char*)data, size));
  PgnReader reader;
  startPgnReader(reader, in);
  PgnGame pgn;
  while (nextPgnGame(reader, pgn)) {
    if (pgn.moves.size() != pgn.moveLines.size()) abort();
    setUpGamePosition(startPositionFen);
    game.moveHistory.clear();
    for (size_t k = 0; k < pgn.moves.size() && k < maxFuzzPlies; k++) {
      int status = -1;
      const Move move = moveFromSan(game.board, pgn.moves[k], status);
      if ((move != 0) != (status == sanFound)) abort();
      if (move == 0) break;
      playGameMove(move);
      if (!positionIsConsistent(game.board, 1, game.board.position.sideToMove)) abort();
    }
    reader.problems.clear();
  }
  return 0;
}
