#include "eval/nnue.h"

#include <cstdint>

#include "board/bitops.h"

// The output layer's sum, divided by nnueQA, to centipawns: the bucket's
// bias and the scale, in 64 bits since the scale overflows 32.
static int toCentipawns(int32_t bias, int32_t sum) {
  int64_t v = (int64_t)(sum / nnueQA) + bias;
  v = v * nnueScale / (nnueQA * nnueQB);
  if (v > networkScoreLimit) v = networkScoreLimit;
  if (v < -networkScoreLimit) v = -networkScoreLimit;
  return (int)v;
}

template <class V>
int networkScore(const Network& net, const Accumulator& acc, Side sideToMove, int men) {
  const int bucket = net.shape.outputBuckets == 1 ? 0 : outputBucket(net.shape, men);
  const int16_t* bucketWeights = net.outputWeights.data() + (size_t)bucket * 2 * nnueHidden;
  typename V::I32 sum = V::zero32();
  for (int half = 0; half < 2; half++) {
    const int16_t* values = acc.values[half == 0 ? sideToMove : sideToMove ^ 1];
    const int16_t* weights = bucketWeights + half * nnueHidden;
    for (int i = 0; i < nnueHidden; i += lanes16) {
      const typename V::I16 v = V::clip16(V::load16(values + i), nnueQA);
      // v * w fits 16 bits: |w| <= 127 (the trainer keeps every weight
      // within 1.98 before quantising by 64), so |v * w| <= 255 * 127.
      sum = V::add32(sum, V::madd16(V::mullo16(v, V::load16(weights + i)), v));
    }
  }
  return toCentipawns(net.outputBiases[bucket], V::sum32(sum));
}

int networkEvaluation(const Network& net, const Position& p) {
  static thread_local Accumulator acc;
  refreshAccumulator(net, p, acc);
  return networkScore(net, acc, p.sideToMove, popCount(p.occupied));
}

template int networkScore<PlainVectors>(const Network&, const Accumulator&, Side, int);
#ifdef __AVX2__
template int networkScore<Avx2Vectors>(const Network&, const Accumulator&, Side, int);
#endif
