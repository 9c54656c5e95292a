#include "shell/perft.h"

#include <cstdio>

#include "board/consistency.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/clock.h"
#include "board/output.h"

uint64_t perftNodes = 0;
std::string perftFailure;

static void verify(const Board& b, int ply, Side side, const char* when, Move move) {
  if (!perftFailure.empty()) return;
  std::string problem = positionInconsistency(b, ply, side);
  if (!problem.empty()) {
    char text[96];
    snprintf(text, sizeof text, "%s move %08x at ply %d: ", when, move, ply);
    perftFailure = text + problem;
  }
}

// The recursion of perftNode; returns the leaves below ply. Being local to
// this file lets the compiler specialise it for the last plies.
static uint64_t countLeaves(Board& b, Side side, int depth, int ply, bool verifying) {
  generateAllMoves(b, side, ply);
  const Move* row = b.moveList[ply];
  const Move count = row[0];
  uint64_t leaves = 0;
  for (Move i = 1; i <= count; i++) {
    const Move m = row[i];
    if (makeMove(b, side, m, ply)) {
      if (verifying) verify(b, ply + 1, side ^ 1, "after make of", m);
      if (depth == 1)
        leaves++;
      else
        leaves += countLeaves(b, side ^ 1, depth - 1, ply + 1, verifying);
    }
    unmakeMove(b, side, m, ply);
    if (verifying) verify(b, ply, side, "after unmake of", m);
  }
  return leaves;
}

void perftNode(Board& b, Side side, int depth, int ply) {
  perftNodes += countLeaves(b, side, depth, ply, fullChecks);
}

void runPerft(Board& b, Side side, int depth) {
  perftNodes = 0;
  const int64_t t0 = nowMilliseconds();
  perftNode(b, side, depth, 1);
  const int64_t milliseconds = nowMilliseconds() - t0;
  const double seconds = (double)(milliseconds / 10) / 100.0;
  double speed = 0.0;
  if (seconds != 0.0) speed = (double)perftNodes / (double)milliseconds;
  char line[160];
  snprintf(line, sizeof line, "Depth-%d  %llu nodes%9.2f seconds %9.1f knps", depth,
           (unsigned long long)perftNodes, seconds, speed);
  sendCrLfLine(line);
}
