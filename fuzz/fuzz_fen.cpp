// A FEN text through the reader, then the evaluation's trace against the
// evaluation, every generator, make and unmake of every move with the board
// checked, the evaluation and a shallow search.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "board/consistency.h"
#include "board/evasions.h"
#include "board/exchange.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/output.h"
#include "board/plystate.h"
#include "eval/evaluate.h"
#include "eval/trace.h"
#include "fuzz_support.h"
#include "search/limits.h"
#include "search/pool.h"
#include "search/search.h"
#include "shell/fen.h"
#include "shell/shellstate.h"

static void check(const Board& b, int ply, Side side) {
  if (!positionIsConsistent(b, ply, side)) abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quietEngine();
  if (!setUpGamePosition(std::string((const char*)data, size))) return 0;
  const Side side = game.board.position.sideToMove;
  check(game.board, 1, side);

  // The generators, make and unmake and the evaluation work on the main
  // search thread's board, as in a search.
  SearchThread& t = mainThread();
  copyRootPosition(t.board, game.board);
  Board& b = t.board;
  const Position& p = b.position;
  // The trace of the evaluation gives it exactly, for either side to move.
  for (Side s : {white, black}) {
    EvalTrace trace;
    const int v = traceEvaluation(game.board, s, 1, trace);
    if (v != evaluate(t.eval, s, 1, -32700, 32700) || traceScore(trace, evalWeights) != trace.score) abort();
  }
  generateAllMoves(b, side, 1);
  for (Move i = 1; i <= b.moveList[1][0]; i++) {
    const Move m = b.moveList[1][i];
    staticExchange(p, side, m);
    if (makeMove(b, side, m, 1)) {
      check(b, 2, side ^ 1);
      evaluate(t.eval, side ^ 1, 2, -32700, 32700);
      evaluate(t.eval, side ^ 1, 2, 0, 1);
    }
    unmakeMove(b, side, m, 1);
    check(b, 1, side);
  }
  generateQuietMoves(b, side, 1);
  generateCaptures(b, side, 1, p.whitePieces, p.blackPieces);
  generateChecks(b, side, 1, p.whitePieces, p.blackPieces);
  if (b.plyStack[1].inCheck) generateEvasions(b, side, 1);
  check(b, 1, side);
  evaluate(t.eval, side, 1, -32700, 32700);

  searchPool.limits.depth = 3;
  session.time.mode = fixedTimePerMove;
  session.time.moveTime = 1000;
  timeBudget(session.time);
  think(game.board, nullptr);
  check(game.board, 1, side);
  return 0;
}
