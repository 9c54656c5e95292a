#include "eval/accumulator.h"

#include <cstring>

#include "board/bitops.h"
#include "board/makemove.h"
#include "board/masks.h"

// Values a list of rows is summed into at once, kept in registers while
// the rows stream past.
static const int rowListBlock = nnueHidden % 128 == 0 ? 128 : 64;
// Most rows a list holds: a man on every square.
static const int maxListedRows = 64;

// Rows of the weights to add and to take away, any number.
struct RowList {
  const int16_t* added[maxListedRows];
  const int16_t* removed[maxListedRows];
  int addedCount = 0, removedCount = 0;
};

static const int16_t* rowOf(const Network& net, int feature) {
  return net.featureWeights.data() + (size_t)feature * nnueHidden;
}

// out = in + the rows added - the rows removed, in one pass over the
// values: the kernel of every move shape, the counts fixed for each.
template <class V, int adds, int removes>
static void applyRows(int16_t* out, const int16_t* in, const int16_t* const* added, const int16_t* const* removed) {
  for (int i = 0; i < nnueHidden; i += lanes16) {
    typename V::I16 x = V::load16(in + i);
    for (int k = 0; k < adds; k++) x = V::add16(x, V::load16(added[k] + i));
    for (int k = 0; k < removes; k++) x = V::sub16(x, V::load16(removed[k] + i));
    V::store16(out + i, x);
  }
}

// out = in + the rows of a list, each block of values in registers while the
// list's rows pass.
template <class V>
static void applyRowList(int16_t* out, const int16_t* in, const RowList& rows) {
  const int vectors = rowListBlock / lanes16;
  for (int c = 0; c < nnueHidden; c += rowListBlock) {
    typename V::I16 x[vectors];
    for (int k = 0; k < vectors; k++) x[k] = V::load16(in + c + k * lanes16);
    for (int r = 0; r < rows.addedCount; r++)
      for (int k = 0; k < vectors; k++) x[k] = V::add16(x[k], V::load16(rows.added[r] + c + k * lanes16));
    for (int r = 0; r < rows.removedCount; r++)
      for (int k = 0; k < vectors; k++) x[k] = V::sub16(x[k], V::load16(rows.removed[r] + c + k * lanes16));
    for (int k = 0; k < vectors; k++) V::store16(out + c + k * lanes16, x[k]);
  }
}

template <class V>
void refreshAccumulator(const Network& net, const Position& p, Accumulator& acc) {
  KingView views[2];
  kingViews(net, p, views);
  for (Side perspective = white; perspective <= black; perspective++) {
    RowList rows;
    for (Side side = white; side <= black; side++)
      for (int type = pawn; type <= king; type++)
        for (Bitboard men = pieceSet(p, side, type); men; men &= men - 1)
          rows.added[rows.addedCount++] =
              rowOf(net, nnueFeature(views[perspective], perspective, side, type, firstSquare(men)));
    applyRowList<V>(acc.values[perspective], net.featureBiases.data(), rows);
  }
}

template <class V>
void accumulatorAfterMove(const AccumulatorUpdate& u, const Accumulator& before, Accumulator& after, Side side,
                          Move m) {
  const Network& net = *u.net;
  const KingView* views = u.views;
  const int halves = u.halves;
  const Square from = moveFrom(m), to = moveTo(m);
  const int piece = movePiece(m);
  if (m & castleFlag) {
    // Both men's old rows go and both new rows come, whatever squares they
    // share: a king or a rook that stays adds back the row it removed.
    Square rookFrom, rookTo;
    castlingRookSquares(*u.castling, side, m, rookFrom, rookTo);
    for (Side perspective = white; perspective <= black; perspective++) {
      if (!(halves >> perspective & 1)) continue;
      const KingView v = views[perspective];
      const int16_t* added[2] = {rowOf(net, nnueFeature(v, perspective, side, king, to)),
                                 rowOf(net, nnueFeature(v, perspective, side, rook, rookTo))};
      const int16_t* removed[2] = {rowOf(net, nnueFeature(v, perspective, side, king, from)),
                                   rowOf(net, nnueFeature(v, perspective, side, rook, rookFrom))};
      applyRows<V, 2, 2>(after.values[perspective], before.values[perspective], added, removed);
    }
    return;
  }
  // The man that arrives, and the one a capture takes (type 0 for none).
  const int arriving = (m & promotionFlag) ? (int)movePromotion(m) : piece;
  int victim = 0;
  Square victimSquare = to;
  if (m & enPassantFlag) {
    victim = pawn;
    victimSquare = side == white ? to - 8 : to + 8;
  } else if (m & captureFlag) {
    victim = (int)moveCaptured(m);
  }
  for (Side perspective = white; perspective <= black; perspective++) {
    if (!(halves >> perspective & 1)) continue;
    const KingView v = views[perspective];
    const int16_t* added[1] = {rowOf(net, nnueFeature(v, perspective, side, arriving, to))};
    const int16_t* removed[2] = {rowOf(net, nnueFeature(v, perspective, side, piece, from)), nullptr};
    if (victim) {
      removed[1] = rowOf(net, nnueFeature(v, perspective, side ^ 1, victim, victimSquare));
      applyRows<V, 1, 2>(after.values[perspective], before.values[perspective], added, removed);
    } else {
      applyRows<V, 1, 1>(after.values[perspective], before.values[perspective], added, removed);
    }
  }
}

void clearAccumulatorCache(const Network& net, AccumulatorCache& cache) {
  for (Side perspective = white; perspective <= black; perspective++)
    for (int bucket = 0; bucket < net.shape.kingBuckets; bucket++)
      for (int turned = 0; turned < (net.shape.mirrored ? 2 : 1); turned++) {
        AccumulatorCacheEntry& e = cache.entries[perspective][bucket][turned];
        std::memcpy(e.values, net.featureBiases.data(), sizeof e.values);
        std::memset(e.men, 0, sizeof e.men);
      }
}

template <class V>
void refreshFromCache(const Network& net, AccumulatorCache& cache, const Position& p, Side perspective,
                      Accumulator& acc) {
  const KingView view = kingView(net.shape, perspective, firstSquare(pieceSet(p, perspective, king)));
  AccumulatorCacheEntry& e = cache.entries[perspective][view.rowBase / nnueInputs][filesTurned(view) ? 1 : 0];
  RowList rows;
  for (Side side = white; side <= black; side++)
    for (int type = pawn; type <= king; type++) {
      const Bitboard now = pieceSet(p, side, type), then = e.men[side][type - 1];
      for (Bitboard men = now & ~then; men; men &= men - 1)
        rows.added[rows.addedCount++] = rowOf(net, nnueFeature(view, perspective, side, type, firstSquare(men)));
      for (Bitboard men = then & ~now; men; men &= men - 1)
        rows.removed[rows.removedCount++] = rowOf(net, nnueFeature(view, perspective, side, type, firstSquare(men)));
      e.men[side][type - 1] = now;
    }
  applyRowList<V>(e.values, e.values, rows);
  std::memcpy(acc.values[perspective], e.values, sizeof e.values);
}

bool sameAccumulator(const Accumulator& a, const Accumulator& b) {
  return std::memcmp(a.values, b.values, sizeof a.values) == 0;
}

// The kinds of vector the functions are built for.
#define KALVO_ACCUMULATOR_KIND(V)                                                                                \
  template void refreshAccumulator<V>(const Network&, const Position&, Accumulator&);                            \
  template void accumulatorAfterMove<V>(const AccumulatorUpdate&, const Accumulator&, Accumulator&, Side, Move);    \
  template void refreshFromCache<V>(const Network&, AccumulatorCache&, const Position&, Side, Accumulator&);
KALVO_ACCUMULATOR_KIND(PlainVectors)
#ifdef __AVX2__
KALVO_ACCUMULATOR_KIND(Avx2Vectors)
#endif
