// Making and taking back a move for the search: the board's make and unmake
// with everything the search keeps of a move beside them (the check flag,
// the move on the line, the table prefetch), in one place for the main
// search, the quiescence search, the root and the walk along the principal
// variation. A new duty of every move is one line here. Forced into the
// callers like the board's make: this is the search's innermost loop.
#pragma once

#include "board/attacks.h"
#include "board/board.h"
#include "board/check.h"
#include "board/makemove.h"
#include "board/plystate.h"
#include "board/types.h"
#include "eval/accumulator.h"
#include "eval/network.h"
#include "search/ordering.h"
#include "search/thread.h"
#include "search/transtable.h"

// Makes side's pseudo-legal move m at ply on the thread's board and counts
// the node. An illegal move is taken back at once and false returned. For a
// legal one record ply + 1 holds whether it gives check, search record ply
// holds it as the move being searched (for the node after it, the previous
// move), the thread's selDepth takes in the ply, and the child's table
// bucket starts loading ahead of its probe.
// The caller takes a legal move back with unmakeSearchMove.
alwaysInline bool makeSearchMove(SearchThread& t, Side side, Move m, int ply) {
  Board& b = t.board;
  if (!makeMove(b, side, m, ply)) {
    unmakeMove(b, side, m, ply);
    return false;
  }
  PlyState& child = b.plyStack[ply + 1];
  child.inCheck = (uint8_t)attackedBy(b.position, side, kingSquareOf(child, side ^ 1));
  SearchPly& sp = t.plies[ply];
  sp.currentMove = m;
  sp.pieceTo = pieceToOf(side, m);
  // The position reached lies ply moves from the root.
  if (ply > t.selDepth) t.selDepth = ply;
  prefetchTransTable(side ^ 1, child.hashKey);
  // The network's accumulators of the child follow from the parent's and
  // the men m moved, once the child is evaluated: many children never are
  // (pruned, cut by the table, in check).
  t.plies[ply + 1].accumulatorReady = false;
  return true;
}

// Takes back the legal move m that makeSearchMove(t, side, m, ply) made.
alwaysInline void unmakeSearchMove(SearchThread& t, Side side, Move m, int ply) {
  // The accumulators are kept per ply: record ply's was not touched.
  unmakeMove(t.board, side, m, ply);
}

// Passes side's move at ply and counts the node: the other side moves in
// record ply + 1, search record ply holds no move (so the node after it
// has no previous move), the best move of search record ply + 1 starts
// empty so that the reply the null search finds can be read after it, the
// thread's selDepth takes in the ply, and the child's table bucket starts
// loading.
alwaysInline void makeSearchNull(SearchThread& t, Side side, int ply) {
  SearchPly& sp = t.plies[ply];
  sp.currentMove = 0;
  sp.pieceTo = noPieceTo;
  t.plies[ply + 1].bestMove = 0;
  if (ply > t.selDepth) t.selDepth = ply;
  makeNullMove(t.board, side, ply);
  prefetchTransTable(side ^ 1, t.board.plyStack[ply + 1].hashKey);
  // The men stay, and so do the network's accumulators (copied when needed).
  t.plies[ply + 1].accumulatorReady = false;
}

// Takes back the pass makeSearchNull(t, side, ply) made; the board has
// nothing to restore.
alwaysInline void unmakeSearchNull(SearchThread& t, Side side, int ply) {
  ASSERT(positionCheck(t.board, ply, side));
}

// Brings the accumulators up to record ply, whose position is the board's,
// from the nearest record before it that has its own, with the moves of the
// line between (a null move copies). A side whose king moved to another view
// on the way has its half rebuilt at ply from the thread's cache instead:
// the records between are then left waiting.
inline void catchUpAccumulators(SearchThread& t, Side side, int ply) {
  // The root's are always there.
  ASSERT(t.plies[1].accumulatorReady);
  const Network& net = activeNetwork;
  int from = ply - 1;
  while (from > 1 && !t.plies[from].accumulatorReady) from--;
  // The side that moved from record from.
  const Side firstMover = ((ply - from) & 1) ? side ^ 1 : side;
  int rebuilt = 0;
  Side mover = firstMover;
  // A network of one bucket, not mirrored, has the same views everywhere.
  AccumulatorUpdate update = {&net, &t.board.castling, {{0, 0}, {0, 56}}, 3};
  if (net.shape.kingBuckets > 1 || net.shape.mirrored) {
    for (int k = from; k < ply; k++, mover ^= 1)
      if (t.plies[k].currentMove && moveChangesKingView(net, mover, t.plies[k].currentMove)) rebuilt |= 1 << mover;
    update.halves = 3 & ~rebuilt;
    kingViews(net, t.board.position, update.views);
    mover = firstMover;
  }
  for (; from < ply; from++, mover ^= 1) {
    const SearchPly& parent = t.plies[from];
    SearchPly& child = t.plies[from + 1];
    if (parent.currentMove)
      accumulatorAfterMove(update, parent.accumulator, child.accumulator, mover, parent.currentMove);
    else
      child.accumulator = parent.accumulator;
    child.accumulatorReady = !rebuilt;
  }
  for (Side s = white; s <= black; s++)
    if (rebuilt >> s & 1) refreshFromCache(net, t.accumulatorCache, t.board.position, s, t.plies[ply].accumulator);
  t.plies[ply].accumulatorReady = true;
}

// The network's accumulators of the position of record ply, side to move
// there, made up to date first when the network is on.
alwaysInline const Accumulator& plyAccumulator(SearchThread& t, Side side, int ply) {
  if (networkEnabled && !t.plies[ply].accumulatorReady) catchUpAccumulators(t, side, ply);
  return t.plies[ply].accumulator;
}

// The network's accumulators of the thread's root, record 1, from its board,
// and the thread's cache emptied for the network in use (while the network
// is on).
inline void setRootAccumulator(SearchThread& t) {
  if (networkEnabled) {
    refreshAccumulator(activeNetwork, t.board.position, t.plies[1].accumulator);
    clearAccumulatorCache(activeNetwork, t.accumulatorCache);
  }
  t.plies[1].accumulatorReady = true;
}
