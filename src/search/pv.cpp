#include "search/pv.h"

#include "board/makemove.h"
#include "board/masks.h"
#include "board/plystate.h"
#include "board/validate.h"
#include "search/alphabeta.h"
#include "search/repetition.h"
#include "search/scores.h"
#include "search/search.h"
#include "search/searchmove.h"
#include "search/thread.h"
#include "search/timecontrol.h"
#include "search/transtable.h"

void updatePv(SearchThread& t, int ply, Move move) {
  t.pvTable[ply][ply] = move;
  const int last = t.pvLength[ply + 1];
  for (int j = ply + 1; j <= last; j++) t.pvTable[ply][j] = t.pvTable[ply + 1][j];
  t.pvLength[ply] = last;
}

int playablePvLength(SearchThread& t, const Move* line, int length) {
  Board& b = t.board;
  const int count = length;
  // Walking the line makes moves as the search does. It runs at the root,
  // before or between root moves, where the records of the plies it walks
  // are not in use; the search's counters must not see its moves.
  const uint64_t savedNodes = b.nodeCount;
  const int savedCountdown = b.nodesToTimeCheck;
  Side side = b.position.sideToMove;
  int made = 0;
  bool drawn = false;
  while (made < count && made < maxMakePly && !drawn) {
    const int ply = made + 1;
    const Move m = line[ply];
    if (m == 0 || !validateMove(b, side, m, ply) || !makeSearchMove(t, side, m, ply)) break;
    made++;
    // The game ends in the position this move reaches: the line stops here
    // (and so it does after a move that mates on the hundredth half-move).
    recordKey(b, ply + 1);
    drawn = fiftyMoveClockReached(b.plyStack[ply + 1]) || isRepetition(b, ply + 1);
    side ^= 1;
  }
  for (int ply = made; ply >= 1; ply--) {
    side ^= 1;
    unmakeSearchMove(t, side, line[ply], ply);
  }
  b.nodeCount = savedNodes;
  b.nodesToTimeCheck = savedCountdown;
  return made;
}

// The reply the transposition table keeps for the position after best (a
// legal move there), or 0.
static Move transTableReply(SearchThread& t, Move best) {
  Board& b = t.board;
  const uint64_t savedNodes = b.nodeCount;
  const int savedCountdown = b.nodesToTimeCheck;
  const Side side = b.position.sideToMove;
  Move reply = 0;
  if (validateMove(b, side, best, 1) && makeSearchMove(t, side, best, 1)) {
    TransFields f;
    if (lookUpTransEntry(side ^ 1, b.plyStack[2].hashKey, f) && f.move != 0 && validateMove(b, side ^ 1, f.move, 2) &&
        makeSearchMove(t, side ^ 1, f.move, 2)) {
      unmakeSearchMove(t, side ^ 1, f.move, 2);
      reply = f.move;
    }
    unmakeSearchMove(t, side, best, 1);
  }
  b.nodeCount = savedNodes;
  b.nodesToTimeCheck = savedCountdown;
  return reply;
}

Move ponderMove(SearchThread& t, Move best) {
  if (best == 0) return 0;
  if (t.root.lineLength >= 2 && t.root.line[1] == best && playablePvLength(t, t.root.line, t.root.lineLength) >= 2)
    return t.root.line[2];
  return transTableReply(t, best);
}

// The root line becomes the given moves[1 .. length].
static void takeRootLine(SearchThread& t, const Move* moves, int length) {
  t.root.lineLength = length < pvRows ? length : pvRows - 1;
  for (int j = 1; j <= t.root.lineLength; j++) t.root.line[j] = moves[j];
}

void keepRootLine(SearchThread& t) {
  if (t.root.multiPv > 1)
    takeRootLine(t, t.root.lines[0].moves, t.root.lines[0].length);
  else
    takeRootLine(t, t.pvTable[1], t.pvLength[1]);
}

// Hands a root line line[1 .. length] with its score to the reporter as
// line multiPv.
static void reportRootLine(SearchThread& t, const Move* line, int length, int depth, int selDepth, int score,
                           LineBound bound, int multiPv) {
  if (!t.root.reporter || !t.root.reporter->iteration) return;
  IterationReport r;
  r.depth = depth;
  r.selDepth = selDepth;
  r.multiPv = multiPv;
  // A root the Syzygy tables hold shows their outcome, unless the search
  // has found a mate.
  const bool syzygyRoot = t.root.syzygyScore != noEvaluation && score < mateZone && score > -mateZone;
  r.score = syzygyRoot ? t.root.syzygyScore : score;
  r.bound = syzygyRoot ? exactLine : bound;
  r.elapsedMs = elapsedMilliseconds();
  r.nodes = searchNodes();
  r.hashFull = transTableHashFull();
  r.tbHits = t.tbHits;
  r.wdl = winDrawLoss(engineWdlModel, r.score, wdlMaterial(t.board.position));
  r.line = line;
  r.length = playablePvLength(t, line, length < pvRows ? length : pvRows - 1);
  t.root.reporter->iteration(r);
}

void keepLine(SearchThread& t, int index, int score, LineBound bound) {
  RootLine& l = t.root.lines[index];
  l.score = score;
  l.bound = bound;
  l.depth = t.iterationDepth;
  l.selDepth = searchSelDepth();
  l.length = t.pvLength[1] < pvRows ? t.pvLength[1] : pvRows - 1;
  for (int j = 1; j <= l.length; j++) l.moves[j] = t.pvTable[1][j];
}

void reportLines(SearchThread& t) {
  for (int i = 0; i < t.root.shownLines; i++) {
    const RootLine& l = t.root.lines[i];
    if (l.length > 0) reportRootLine(t, l.moves, l.length, l.depth, l.selDepth, l.score, l.bound, i + 1);
  }
}

void reportIteration(SearchThread& t, int depth, int score, LineBound bound) {
  reportRootLine(t, t.root.line, t.root.lineLength, depth, searchSelDepth(), score, bound, 0);
}

void reportBound(SearchThread& t, int score, LineBound bound) {
  if (t.root.multiPv == 1) return reportIteration(t, t.iterationDepth, score, bound);
  const RootLine& l = t.root.lines[t.root.pvIndex];
  if (t.root.pvIndex < t.root.shownLines && l.length > 0)
    reportRootLine(t, l.moves, l.length, t.iterationDepth, searchSelDepth(), score, bound, t.root.pvIndex + 1);
}
