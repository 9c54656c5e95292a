#include "search/root.h"

#include <algorithm>

#include "search/scores.h"

void resetRoot(RootState& root) {
  root.moveCount = 0;
  root.multiPv = 1;
  root.shownLines = 1;
  root.pvIndex = 0;
  for (int i = 0; i < maxMultiPv; i++) root.lines[i].length = root.previousLines[i].length = 0;
  root.lineLength = 0;
  root.finishedDepth = 0;
  root.bestMove = 0;
  root.score = 0;
  root.bound = exactLine;
  root.foundMove = false;
  root.mateFound = false;
  root.failLow = false;
  root.lastIterationFailLow = false;
  root.researched = false;
  root.bestMoveStability = 0;
  root.windowFailures = 0;
  root.easyMove = false;
  root.egtbWin = false;
  root.egtbResolved = false;
  root.syzygyScore = noEvaluation;
  root.reporter = nullptr;
}

void moveToIndex(RootState& root, Move move, int index) {
  RootMove* const end = root.moves + root.moveCount;
  RootMove* const from = std::find_if(root.moves + index, end, [&](const RootMove& m) { return m.move == move; });
  if (from != end) std::rotate(root.moves + index, from, from + 1);
}
