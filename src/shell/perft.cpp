#include "shell/perft.h"

#include <cstdio>

#include "board/consistency.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/clock.h"
#include "board/output.h"
#include "shell/gamemove.h"

// Notes the first inconsistency of record ply in failure.
static void verify(const Board& b, int ply, Side side, const char* when, Move move, std::string& failure) {
  if (!failure.empty()) return;
  std::string problem = positionInconsistency(b, ply, side);
  if (!problem.empty()) {
    char text[96];
    snprintf(text, sizeof text, "%s move %08x at ply %d: ", when, move, ply);
    failure = text + problem;
  }
}

// The recursion of perftCount; returns the leaves below ply, and checks the
// board after every make and unmake when failure is given. Being local to
// this file lets the compiler specialise it for the last plies.
static uint64_t countLeaves(Board& b, Side side, int depth, int ply, std::string* failure) {
  generateAllMoves(b, side, ply);
  const Move* row = b.moveList[ply];
  const Move count = row[0];
  uint64_t leaves = 0;
  for (Move i = 1; i <= count; i++) {
    const Move m = row[i];
    if (makeMove(b, side, m, ply)) {
      if (failure) verify(b, ply + 1, side ^ 1, "after make of", m, *failure);
      if (depth == 1)
        leaves++;
      else
        leaves += countLeaves(b, side ^ 1, depth - 1, ply + 1, failure);
    }
    unmakeMove(b, side, m, ply);
    if (failure) verify(b, ply, side, "after unmake of", m, *failure);
  }
  return leaves;
}

uint64_t perftCount(Board& b, Side side, int depth, int ply, std::string* failure) {
  std::string unreported;
  if (!failure && fullChecks) failure = &unreported;
  return countLeaves(b, side, depth, ply, failure);
}

void runPerft(Board& b, Side side, int depth) {
  const int64_t t0 = nowMilliseconds();
  const uint64_t leaves = perftCount(b, side, depth, 1, nullptr);
  const int64_t milliseconds = nowMilliseconds() - t0;
  const double seconds = (double)(milliseconds / 10) / 100.0;
  double speed = 0.0;
  if (seconds != 0.0) speed = (double)leaves / (double)milliseconds;
  char line[160];
  snprintf(line, sizeof line, "Depth-%d  %llu nodes%9.2f seconds %9.1f knps", depth,
           (unsigned long long)leaves, seconds, speed);
  sendCrLfLine(line);
}

uint64_t runPerftDivide(Board& b, Side side, int depth) {
  std::string unreported;
  std::string* failure = fullChecks ? &unreported : nullptr;
  generateAllMoves(b, side, 1);
  // The counts below fill the lists of plies 2 and deeper, not this one.
  const Move* row = b.moveList[1];
  uint64_t total = 0;
  for (Move i = 1; i <= row[0]; i++) {
    const Move m = row[i];
    if (makeMove(b, side, m, 1)) {
      const uint64_t leaves = depth == 1 ? 1 : countLeaves(b, side ^ 1, depth - 1, 2, failure);
      sendLine(gameMoveText(m) + ": " + std::to_string(leaves));
      total += leaves;
    }
    unmakeMove(b, side, m, 1);
  }
  sendLine("");
  sendLine("Nodes searched: " + std::to_string(total));
  sendLine("");
  return total;
}
