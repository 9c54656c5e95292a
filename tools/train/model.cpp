#include "train/model.h"

#include <algorithm>
#include <cmath>

#ifdef __AVX2__
#include <immintrin.h>
#endif

// Values the accumulation sums at once, in registers (eight vectors of eight floats).
static const int accumulateBlock = 64;

// Uniform in [-bound, bound), the next of the sequence at state.
static float uniform(uint64_t& state, float bound) {
  const double unit = (double)(nextRandom(state) >> 11) / 9007199254740992.0;
  return (float)((2 * unit - 1) * bound);
}

#ifdef __AVX2__
// acc = bias + the rows of weights listed in rows[0 .. count). Each block of
// the accumulator stays in registers while the rows stream past it.
static void accumulate(const float* weights, const float* bias, const int* rows, int count, float* acc) {
  const int lanes = 8, vectors = accumulateBlock / lanes;
  for (int c = 0; c < nnueHidden; c += accumulateBlock) {
    __m256 sum[vectors];
    for (int k = 0; k < vectors; k++) sum[k] = _mm256_loadu_ps(bias + c + k * lanes);
    for (int r = 0; r < count; r++) {
      const float* row = weights + (size_t)rows[r] * nnueHidden + c;
      for (int k = 0; k < vectors; k++) sum[k] = _mm256_add_ps(sum[k], _mm256_loadu_ps(row + k * lanes));
    }
    for (int k = 0; k < vectors; k++) _mm256_storeu_ps(acc + c + k * lanes, sum[k]);
  }
}

// The values clipped to [0, 1].
static inline __m256 clipped(__m256 x) {
  return _mm256_min_ps(_mm256_max_ps(x, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
}

// The output of the two accumulators.
static float outputOf(const float* weights, const float* own, const float* other) {
  const float* ownWeights = weights + paramOutputWeights;
  const float* otherWeights = ownWeights + nnueHidden;
  __m256 sum = _mm256_setzero_ps();
  for (int j = 0; j < nnueHidden; j += 8) {
    const __m256 a = clipped(_mm256_loadu_ps(own + j)), b = clipped(_mm256_loadu_ps(other + j));
    sum = _mm256_fmadd_ps(_mm256_mul_ps(a, a), _mm256_loadu_ps(ownWeights + j), sum);
    sum = _mm256_fmadd_ps(_mm256_mul_ps(b, b), _mm256_loadu_ps(otherWeights + j), sum);
  }
  const __m128 half = _mm_add_ps(_mm256_castps256_ps128(sum), _mm256_extractf128_ps(sum, 1));
  const __m128 pair = _mm_add_ps(half, _mm_movehl_ps(half, half));
  return weights[paramOutputBias] + _mm_cvtss_f32(_mm_add_ss(pair, _mm_shuffle_ps(pair, pair, 1)));
}

// For one accumulator acc with output weights: adds d times its
// activations to outputGradient and writes d times the output's slope in
// each value to delta (2x times the weight inside the clip, nothing outside).
static void backOfAccumulator(const float* acc, const float* outputWeights, float d, float* outputGradient,
                              float* delta) {
  const __m256 dd = _mm256_set1_ps(d), one = _mm256_set1_ps(1.0f);
  for (int j = 0; j < nnueHidden; j += 8) {
    const __m256 x = _mm256_loadu_ps(acc + j), c = clipped(x);
    _mm256_storeu_ps(outputGradient + j, _mm256_fmadd_ps(dd, _mm256_mul_ps(c, c), _mm256_loadu_ps(outputGradient + j)));
    const __m256 slope = _mm256_and_ps(_mm256_add_ps(c, c), _mm256_cmp_ps(x, one, _CMP_LT_OQ));
    _mm256_storeu_ps(delta + j, _mm256_mul_ps(_mm256_mul_ps(dd, _mm256_loadu_ps(outputWeights + j)), slope));
  }
}

// Adds delta to each of the rows of gradient listed in rows[0 .. count),
// each block of delta held in registers while the rows stream past it.
static void addToRows(float* gradient, const int* rows, int count, const float* delta) {
  const int lanes = 8, vectors = accumulateBlock / lanes;
  for (int c = 0; c < nnueHidden; c += accumulateBlock) {
    __m256 d[vectors];
    for (int k = 0; k < vectors; k++) d[k] = _mm256_loadu_ps(delta + c + k * lanes);
    for (int r = 0; r < count; r++) {
      float* row = gradient + (size_t)rows[r] * nnueHidden + c;
      for (int k = 0; k < vectors; k++)
        _mm256_storeu_ps(row + k * lanes, _mm256_add_ps(_mm256_loadu_ps(row + k * lanes), d[k]));
    }
  }
}
#else
// acc = bias + the rows of weights listed in rows[0 .. count).
static void accumulate(const float* weights, const float* bias, const int* rows, int count, float* acc) {
  for (int j = 0; j < nnueHidden; j++) acc[j] = bias[j];
  for (int r = 0; r < count; r++) {
    const float* row = weights + (size_t)rows[r] * nnueHidden;
    for (int j = 0; j < nnueHidden; j++) acc[j] += row[j];
  }
}

// The value clipped to [0, 1].
static inline float clipped(float x) { return std::min(std::max(x, 0.0f), 1.0f); }

// The output of the two accumulators.
static float outputOf(const float* weights, const float* own, const float* other) {
  const float* ownWeights = weights + paramOutputWeights;
  const float* otherWeights = ownWeights + nnueHidden;
  float out = weights[paramOutputBias];
  for (int j = 0; j < nnueHidden; j++) {
    const float a = clipped(own[j]), b = clipped(other[j]);
    out += a * a * ownWeights[j] + b * b * otherWeights[j];
  }
  return out;
}

// For one accumulator acc with output weights: adds d times its
// activations to outputGradient and writes d times the output's slope in
// each value to delta (2x times the weight inside the clip, nothing outside).
static void backOfAccumulator(const float* acc, const float* outputWeights, float d, float* outputGradient,
                              float* delta) {
  for (int j = 0; j < nnueHidden; j++) {
    const float c = clipped(acc[j]);
    outputGradient[j] += d * c * c;
    delta[j] = acc[j] < 1.0f ? d * outputWeights[j] * 2 * c : 0.0f;
  }
}

// Adds delta to each of the rows of gradient listed in rows[0 .. count).
static void addToRows(float* gradient, const int* rows, int count, const float* delta) {
  for (int r = 0; r < count; r++) {
    float* row = gradient + (size_t)rows[r] * nnueHidden;
    for (int j = 0; j < nnueHidden; j++) row[j] += delta[j];
  }
}
#endif


void positionInputs(const PackedMan* men, int count, Side sideToMove, PositionInputs& inputs) {
  inputs.count = count;
  for (int i = 0; i < count; i++) {
    inputs.own[i] = nnueFeature(KingView{0, 0}, sideToMove, men[i].side, men[i].type, men[i].square);
    inputs.other[i] = nnueFeature(KingView{0, 0}, sideToMove ^ 1, men[i].side, men[i].type, men[i].square);
  }
}

bool packedInputs(const PackedPosition& record, PositionInputs& inputs) {
  PackedMan men[32];
  const int count = unpackMen(record, men);
  if (count < 0 || record.sideToMove > 1) return false;
  positionInputs(men, count, record.sideToMove, inputs);
  return true;
}

float sigmoid(float x) { return 1.0f / (1.0f + std::exp(-x)); }

float positionTarget(const PackedPosition& record, float lambda) {
  const bool whiteToMove = record.sideToMove == white;
  const float result = whiteToMove ? record.result * 0.5f : 1.0f - record.result * 0.5f;
  const float score = whiteToMove ? record.score : -record.score;
  return lambda * result + (1 - lambda) * sigmoid(score / nnueScale);
}

void initialParameters(Parameters& weights, uint64_t seed) {
  uint64_t state = seed;
  std::fill(weights.value, weights.value + paramCount, 0.0f);
  const float featureBound = 1.0f / std::sqrt((float)nnueInputs);
  const float outputBound = 1.0f / std::sqrt((float)(2 * nnueHidden));
  for (int i = 0; i < nnueInputs * nnueHidden; i++)
    weights.value[paramFeatureWeights + i] = uniform(state, featureBound);
  for (int i = 0; i < 2 * nnueHidden; i++) weights.value[paramOutputWeights + i] = uniform(state, outputBound);
}

float networkOutput(const Parameters& weights, const PositionInputs& inputs) {
  alignas(64) float own[nnueHidden], other[nnueHidden];
  const float* w = weights.value;
  accumulate(w + paramFeatureWeights, w + paramFeatureBiases, inputs.own, inputs.count, own);
  accumulate(w + paramFeatureWeights, w + paramFeatureBiases, inputs.other, inputs.count, other);
  return outputOf(w, own, other);
}

float addGradient(const Parameters& weights, const PositionInputs& inputs, float target, float scale,
                  Parameters& gradient) {
  alignas(64) float own[nnueHidden], other[nnueHidden];
  alignas(64) float ownDelta[nnueHidden], otherDelta[nnueHidden];
  const float* w = weights.value;
  float* g = gradient.value;
  accumulate(w + paramFeatureWeights, w + paramFeatureBiases, inputs.own, inputs.count, own);
  accumulate(w + paramFeatureWeights, w + paramFeatureBiases, inputs.other, inputs.count, other);
  const float predicted = sigmoid(outputOf(w, own, other));
  const float error = predicted - target;
  // d(error^2)/d(out), scaled.
  const float d = 2 * error * predicted * (1 - predicted) * scale;
  g[paramOutputBias] += d;
  backOfAccumulator(own, w + paramOutputWeights, d, g + paramOutputWeights, ownDelta);
  backOfAccumulator(other, w + paramOutputWeights + nnueHidden, d, g + paramOutputWeights + nnueHidden, otherDelta);
  float* biasGradient = g + paramFeatureBiases;
  for (int j = 0; j < nnueHidden; j++) biasGradient[j] += ownDelta[j] + otherDelta[j];
  // A row may be in both lists (a man's view from one side is another man's
  // from the other side), so each list is added on its own.
  addToRows(g + paramFeatureWeights, inputs.own, inputs.count, ownDelta);
  addToRows(g + paramFeatureWeights, inputs.other, inputs.count, otherDelta);
  return error * error;
}

void quantiseNetwork(const Parameters& weights, Network& net) {
  const float* w = weights.value;
  shapeNetwork(net, plainShape(nnueHidden));
  for (int i = 0; i < nnueInputs * nnueHidden; i++)
    net.featureWeights[i] = (int16_t)std::lround(w[paramFeatureWeights + i] * nnueQA);
  for (int i = 0; i < nnueHidden; i++) net.featureBiases[i] = (int16_t)std::lround(w[paramFeatureBiases + i] * nnueQA);
  for (int i = 0; i < 2 * nnueHidden; i++)
    net.outputWeights[i] = (int16_t)std::lround(w[paramOutputWeights + i] * nnueQB);
  net.outputBiases[0] = (int32_t)std::lround((double)w[paramOutputBias] * nnueQA * nnueQB);
}

int quantisedEvaluation(const Network& net, const PackedMan* men, int count, Side sideToMove) {
  int64_t sum = 0;
  for (int half = 0; half < 2; half++) {
    const Side perspective = half == 0 ? sideToMove : sideToMove ^ 1;
    int16_t acc[nnueHidden];
    for (int j = 0; j < nnueHidden; j++) acc[j] = net.featureBiases[j];
    for (int i = 0; i < count; i++) {
      const int16_t* row = net.featureWeights.data() +
                           (size_t)nnueFeature(KingView{0, 0}, perspective, men[i].side, men[i].type, men[i].square) *
                               nnueHidden;
      for (int j = 0; j < nnueHidden; j++) acc[j] = (int16_t)(acc[j] + row[j]);
    }
    const int16_t* outputWeights = net.outputWeights.data() + half * nnueHidden;
    for (int j = 0; j < nnueHidden; j++) {
      const int64_t s = std::min(std::max((int)acc[j], 0), nnueQA);
      sum += s * outputWeights[j] * s;
    }
  }
  sum /= nnueQA;
  sum += net.outputBiases[0];
  return (int)(sum * nnueScale / (nnueQA * nnueQB));
}
