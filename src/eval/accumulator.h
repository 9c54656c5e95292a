// The network's first layer for one position: an accumulator of nnueHidden
// values for each side's point of view, computed from the men on the board
// where a position is set up, updated from the move at every other ply, and
// rebuilt from the thread's cache of accumulators when a king's move takes
// its side's view into another king bucket or across the board's middle.
//
// Every update is one of a few fused passes over the values (a row in and a
// row out; one in and two out; two in and two out; lists of rows), written
// once over the vector wrapper of eval/simd.h. The functions are templates
// over its kind, built for NativeVectors and PlainVectors: the search uses
// the first, a test compares the two.
#pragma once

#include <cstdint>

#include "board/bitops.h"
#include "board/castling.h"
#include "board/types.h"
#include "eval/network.h"
#include "eval/simd.h"

struct Accumulator {
  alignas(64) int16_t values[2][nnueHidden];   // [perspective][value]
};

// The last accumulator half a thread computed for each king view, with the
// men it holds: a king that enters that view again costs the difference of
// the boards (Finny table).
struct AccumulatorCacheEntry {
  alignas(64) int16_t values[nnueHidden];
  Bitboard men[2][6];                          // [side][type - 1]: the men whose rows values holds
};
struct AccumulatorCache {
  AccumulatorCacheEntry entries[2][maxKingBuckets][2];   // [perspective][king bucket][board turned file-wise]
};

// The views of both sides of p under net: [perspective].
inline void kingViews(const Network& net, const Position& p, KingView views[2]) {
  views[white] = kingView(net.shape, white, firstSquare(p.whiteKing));
  views[black] = kingView(net.shape, black, firstSquare(p.blackKing));
}
// The accumulator of the men of p under net's weights, from nothing.
template <class V = NativeVectors>
void refreshAccumulator(const Network& net, const Position& p, Accumulator& acc);
// Whether side's move m takes side's king to another view (bucket or turn),
// so that side's half is rebuilt rather than updated.
inline bool moveChangesKingView(const Network& net, Side side, Move m) {
  return movePiece(m) == king &&
         !sameKingView(kingView(net.shape, side, moveFrom(m)), kingView(net.shape, side, moveTo(m)));
}
// What the update of accumulators along a line reads besides each move: the
// same for every move of the line.
struct AccumulatorUpdate {
  const Network* net;
  const CastlingSetup* castling;   // the board's castling moves, for the rook's squares
  KingView views[2];               // each side's view along the line: [perspective]
  int halves;                      // the halves updated: bit 1 << perspective
};
// after = before with the rows move m of side changes (the mover's from and
// to squares, a capture, a promotion, the castling rook), in the halves
// u.halves names, each read through its view; m is a legal move word of the
// position before.
template <class V = NativeVectors>
void accumulatorAfterMove(const AccumulatorUpdate& u, const Accumulator& before, Accumulator& after, Side side,
                          Move m);
// Empties every entry of cache for net: the biases, no men.
void clearAccumulatorCache(const Network& net, AccumulatorCache& cache);
// acc's half of perspective for the men of p, from the cache's entry for the
// view of p's king there, which then holds p's men.
template <class V = NativeVectors>
void refreshFromCache(const Network& net, AccumulatorCache& cache, const Position& p, Side perspective,
                      Accumulator& acc);
// Whether two accumulators hold the same values.
bool sameAccumulator(const Accumulator& a, const Accumulator& b);
