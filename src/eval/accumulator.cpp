#include "eval/accumulator.h"

#include <cstring>

#ifdef __AVX2__
#include <immintrin.h>
#endif

#include "board/bitops.h"
#include "board/makemove.h"
#include "board/masks.h"

// The rows a move adds and removes in one perspective: at most two of each
// (a capturing promotion removes the pawn and the victim and adds the new
// piece; castling moves the king and the rook).
struct RowChange {
  int added[2], removed[2];
  int addedCount, removedCount;
};

static const int16_t* rowOf(const Network& net, int feature) { return net.featureWeights + feature * nnueHidden; }

// out = in + the added rows - the removed rows, for one perspective.
static void applyRows(const Network& net, const int16_t* in, int16_t* out, const RowChange& c) {
  const int16_t* add0 = rowOf(net, c.added[0]);
  const int16_t* sub0 = rowOf(net, c.removed[0]);
#ifdef __AVX2__
  const int lanes = 16;
#define LOAD(p, i) _mm256_load_si256((const __m256i*)((p) + (i)))
  if (c.addedCount == 1 && c.removedCount == 1) {
    for (int i = 0; i < nnueHidden; i += lanes)
      _mm256_store_si256((__m256i*)(out + i),
                         _mm256_sub_epi16(_mm256_add_epi16(LOAD(in, i), LOAD(add0, i)), LOAD(sub0, i)));
    return;
  }
  if (c.addedCount == 1 && c.removedCount == 2) {
    const int16_t* sub1 = rowOf(net, c.removed[1]);
    for (int i = 0; i < nnueHidden; i += lanes)
      _mm256_store_si256((__m256i*)(out + i),
                         _mm256_sub_epi16(_mm256_sub_epi16(_mm256_add_epi16(LOAD(in, i), LOAD(add0, i)), LOAD(sub0, i)),
                                          LOAD(sub1, i)));
    return;
  }
#undef LOAD
#endif
  if (out != in) std::memcpy(out, in, sizeof(int16_t) * nnueHidden);
  for (int k = 0; k < c.addedCount; k++) {
    const int16_t* row = rowOf(net, c.added[k]);
    for (int i = 0; i < nnueHidden; i++) out[i] = (int16_t)(out[i] + row[i]);
  }
  for (int k = 0; k < c.removedCount; k++) {
    const int16_t* row = rowOf(net, c.removed[k]);
    for (int i = 0; i < nnueHidden; i++) out[i] = (int16_t)(out[i] - row[i]);
  }
}

void refreshAccumulator(const Network& net, const Position& p, Accumulator& acc) {
  for (Side perspective = white; perspective <= black; perspective++) {
    int16_t* values = acc.values[perspective];
    std::memcpy(values, net.featureBiases, sizeof(int16_t) * nnueHidden);
    for (Side side = white; side <= black; side++)
      for (int type = pawn; type <= king; type++)
        for (Bitboard men = pieceSet(p, side, type); men; men &= men - 1) {
          const int16_t* row = rowOf(net, nnueFeature(perspective, side, type, firstSquare(men)));
          for (int i = 0; i < nnueHidden; i++) values[i] = (int16_t)(values[i] + row[i]);
        }
  }
}

// Adds the change of one man of colour side and type on s to both perspectives.
static void addMan(RowChange c[2], Side side, int type, Square s) {
  for (Side perspective = white; perspective <= black; perspective++)
    c[perspective].added[c[perspective].addedCount++] = nnueFeature(perspective, side, type, s);
}
static void removeMan(RowChange c[2], Side side, int type, Square s) {
  for (Side perspective = white; perspective <= black; perspective++)
    c[perspective].removed[c[perspective].removedCount++] = nnueFeature(perspective, side, type, s);
}

void accumulatorAfterMove(const Network& net, const CastlingSetup& castling, const Accumulator& before,
                          Accumulator& after, Side side, Move m) {
  RowChange c[2] = {};
  const Square from = moveFrom(m), to = moveTo(m);
  const int piece = movePiece(m);
  if (m & castleFlag) {
    // Both men's old rows go and both new rows come, whatever squares they
    // share: a king or a rook that stays adds back the row it removed.
    Square rookFrom, rookTo;
    castlingRookSquares(castling, side, m, rookFrom, rookTo);
    for (Side perspective = white; perspective <= black; perspective++) {
      const RowChange kingRows = {{nnueFeature(perspective, side, king, to), 0},
                                  {nnueFeature(perspective, side, king, from), 0}, 1, 1};
      const RowChange rookRows = {{nnueFeature(perspective, side, rook, rookTo), 0},
                                  {nnueFeature(perspective, side, rook, rookFrom), 0}, 1, 1};
      applyRows(net, before.values[perspective], after.values[perspective], kingRows);
      applyRows(net, after.values[perspective], after.values[perspective], rookRows);
    }
    return;
  }
  removeMan(c, side, piece, from);
  addMan(c, side, (m & promotionFlag) ? movePromotion(m) : piece, to);
  if (m & enPassantFlag)
    removeMan(c, side ^ 1, pawn, side == white ? to - 8 : to + 8);
  else if (m & captureFlag)
    removeMan(c, side ^ 1, moveCaptured(m), to);
  for (Side perspective = white; perspective <= black; perspective++)
    applyRows(net, before.values[perspective], after.values[perspective], c[perspective]);
}

bool sameAccumulator(const Accumulator& a, const Accumulator& b) {
  return std::memcmp(a.values, b.values, sizeof a.values) == 0;
}
