#include "eval/nnue.h"

#include <cstdint>

#ifdef __AVX2__
#include <immintrin.h>
#endif

// The output layer's sum, divided by nnueQA, to centipawns: the bias and the
// scale, in 64 bits since the scale overflows 32.
static int toCentipawns(const Network& net, int32_t sum) {
  int64_t v = (int64_t)(sum / nnueQA) + net.outputBias;
  v = v * nnueScale / (nnueQA * nnueQB);
  if (v > networkScoreLimit) v = networkScoreLimit;
  if (v < -networkScoreLimit) v = -networkScoreLimit;
  return (int)v;
}

int networkOutputPlain(const Network& net, const Accumulator& acc, Side sideToMove) {
  // The sum wraps as the vector path's 32-bit lanes do, so that both give
  // the same number for any weights.
  uint32_t sum = 0;
  for (int half = 0; half < 2; half++) {
    const int16_t* values = acc.values[half == 0 ? sideToMove : sideToMove ^ 1];
    const int16_t* weights = net.outputWeights + half * nnueHidden;
    for (int i = 0; i < nnueHidden; i++) {
      const int v = values[i] < 0 ? 0 : values[i] > nnueQA ? nnueQA : values[i];
      sum += (uint32_t)((int)(int16_t)(v * weights[i]) * v);
    }
  }
  return toCentipawns(net, (int32_t)sum);
}

#ifdef __AVX2__
int networkOutput(const Network& net, const Accumulator& acc, Side sideToMove) {
  const __m256i zero = _mm256_setzero_si256(), clip = _mm256_set1_epi16(nnueQA);
  __m256i sum = _mm256_setzero_si256();
  for (int half = 0; half < 2; half++) {
    const int16_t* values = acc.values[half == 0 ? sideToMove : sideToMove ^ 1];
    const int16_t* weights = net.outputWeights + half * nnueHidden;
    for (int i = 0; i < nnueHidden; i += 16) {
      __m256i v = _mm256_load_si256((const __m256i*)(values + i));
      v = _mm256_min_epi16(_mm256_max_epi16(v, zero), clip);
      const __m256i w = _mm256_load_si256((const __m256i*)(weights + i));
      // (v * w) fits 16 bits: the weights are clipped below 128 / nnueQA.
      sum = _mm256_add_epi32(sum, _mm256_madd_epi16(_mm256_mullo_epi16(v, w), v));
    }
  }
  __m128i s = _mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0x4e));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0xb1));
  return toCentipawns(net, _mm_cvtsi128_si32(s));
}
#else
int networkOutput(const Network& net, const Accumulator& acc, Side sideToMove) {
  return networkOutputPlain(net, acc, sideToMove);
}
#endif

int networkEvaluation(const Network& net, const Position& p) {
  static thread_local Accumulator acc;
  refreshAccumulator(net, p, acc);
  return networkOutput(net, acc, p.sideToMove);
}
