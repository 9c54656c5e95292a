#include "train/model.h"

#include <algorithm>
#include <cmath>

// Floats of one vector.
static const int lanes = lanes32;
// Most vectors of a share's values held in registers while rows stream past
// (of AVX2's sixteen registers, the rest for the row being read).
static const int registerVectors = 10;
// Vectors of one slice.
static const int vectorsPerSlice = sliceFloats / lanes;
// Bytes of feature weights above which the rows are stored slice by slice.
static const size_t slicedFeatureBytes = 2 << 20;

// Uniform in [-bound, bound), the next of the sequence at state.
static float uniform(uint64_t& state, float bound) {
  const double unit = (double)(nextRandom(state) >> 11) / 9007199254740992.0;
  return (float)((2 * unit - 1) * bound);
}

// Where vector k of a pass lies from the pass's first value of a row: the
// next vector of the row, or in sliced rows every second vector a band on.
template <bool sliced>
static size_t vectorOffset(int k, size_t bandStride) {
  return sliced ? (size_t)(k / vectorsPerSlice) * bandStride + (size_t)(k % vectorsPerSlice) * lanes
                : (size_t)k * lanes;
}

// acc[0 .. n * lanes) = bias + the rows listed, n vectors held in registers;
// features points at the pass's first value of row 0.
template <class V, int n, bool sliced>
static void accumulateBlock(const float* features, size_t rowStride, size_t bandStride, const float* bias,
                            const int* rows, int count, float* acc) {
  typename V::F32 sum[n];
  for (int k = 0; k < n; k++) sum[k] = V::loadf(bias + k * lanes);
  for (int r = 0; r < count; r++) {
    const float* row = features + (size_t)rows[r] * rowStride;
    for (int k = 0; k < n; k++) sum[k] = V::addf(sum[k], V::loadf(row + vectorOffset<sliced>(k, bandStride)));
  }
  for (int k = 0; k < n; k++) V::storef(acc + k * lanes, sum[k]);
}

// rows listed += delta[0 .. n * lanes), n vectors of delta held in registers.
template <class V, int n, bool sliced>
static void addToRowsBlock(float* gradient, size_t rowStride, size_t bandStride, const int* rows, int count,
                           const float* delta) {
  typename V::F32 d[n];
  for (int k = 0; k < n; k++) d[k] = V::loadf(delta + k * lanes);
  for (int r = 0; r < count; r++) {
    float* row = gradient + (size_t)rows[r] * rowStride;
    for (int k = 0; k < n; k++) {
      float* at = row + vectorOffset<sliced>(k, bandStride);
      V::storef(at, V::addf(V::loadf(at), d[k]));
    }
  }
}

// Calls Kernel<n, sliced>::run(c, ...) for the vectors [c, c + n * lanes) of
// the values [from, to) (whole slices), in as few passes of at most
// registerVectors as there can be, each of nearly the same number of slices.
template <template <int, bool> class Kernel, bool sliced, class... Args>
static void passesOf(int from, int to, Args... args) {
  const int slices = (to - from) / sliceFloats, most = registerVectors / vectorsPerSlice;
  const int passes = (slices + most - 1) / most;
  int c = from;
  for (int p = 0; p < passes; p++) {
    const int n = (int)((p + 1) * (int64_t)slices / passes - p * (int64_t)slices / passes);
    switch (n) {
      case 1: Kernel<1 * vectorsPerSlice, sliced>::run(c, from, args...); break;
      case 2: Kernel<2 * vectorsPerSlice, sliced>::run(c, from, args...); break;
      case 3: Kernel<3 * vectorsPerSlice, sliced>::run(c, from, args...); break;
      case 4: Kernel<4 * vectorsPerSlice, sliced>::run(c, from, args...); break;
      default: Kernel<5 * vectorsPerSlice, sliced>::run(c, from, args...); break;
    }
    c += n * sliceFloats;
  }
}
static_assert(registerVectors == 5 * vectorsPerSlice, "passesOf has a case for every pass size");

// The pass's first value c of row 0 in the feature block at features.
static size_t passStart(const ModelLayout& layout, int c) {
  return (size_t)(c / layout.bandFloats) * layout.bandStride + (size_t)(c % layout.bandFloats);
}

// The pass of accumulate over the values [c, c + n * lanes).
template <int n, bool sliced>
struct AccumulatePass {
  static void run(int c, int from, const ModelLayout& layout, const float* features, const float* bias,
                  const int* rows, int count, float* acc) {
    accumulateBlock<NativeVectors, n, sliced>(features + passStart(layout, c), layout.rowStride, layout.bandStride,
                                              bias + c, rows, count, acc + (c - from));
  }
};
// The pass of addToRows over the values [c, c + n * lanes).
template <int n, bool sliced>
struct AddToRowsPass {
  static void run(int c, int from, const ModelLayout& layout, float* features, const int* rows, int count,
                  const float* delta) {
    addToRowsBlock<NativeVectors, n, sliced>(features + passStart(layout, c), layout.rowStride, layout.bandStride,
                                             rows, count, delta + (c - from));
  }
};

// acc[0 .. to - from) = bias + the rows listed, over the values [from, to) (whole slices).
static void accumulate(const ModelLayout& layout, const float* features, const float* bias, const int* rows,
                       int count, int from, int to, float* acc) {
  if (layout.bandFloats == sliceFloats)
    passesOf<AccumulatePass, true>(from, to, layout, features, bias, rows, count, acc);
  else
    passesOf<AccumulatePass, false>(from, to, layout, features, bias, rows, count, acc);
}

// The rows listed += delta over the values [from, to).
static void addToRows(const ModelLayout& layout, float* features, const int* rows, int count, int from, int to,
                      const float* delta) {
  if (layout.bandFloats == sliceFloats)
    passesOf<AddToRowsPass, true>(from, to, layout, features, rows, count, delta);
  else
    passesOf<AddToRowsPass, false>(from, to, layout, features, rows, count, delta);
}

// The sum of clip(acc)^2 * weights over n values.
template <class V>
static float activatedDot(const float* acc, const float* weights, int n) {
  typename V::F32 sum = V::zerof();
  for (int j = 0; j < n; j += lanes) {
    const typename V::F32 c = V::clipf(V::loadf(acc + j));
    sum = V::muladdf(V::mulf(c, c), V::loadf(weights + j), sum);
  }
  return V::sumf(sum);
}

// For one accumulator's n values acc with their output weights: adds d
// times the activations to outputGradient and writes d times the output's
// slope in each value to delta (2 * clip(x) times the weight below the
// clip's top, nothing above it; clip(x) is 0 below its bottom).
template <class V>
static void backOfAccumulator(const float* acc, const float* outputWeights, float d, int n, float* outputGradient,
                              float* delta) {
  const typename V::F32 dd = V::setf(d);
  for (int j = 0; j < n; j += lanes) {
    const typename V::F32 x = V::loadf(acc + j), c = V::clipf(x);
    V::storef(outputGradient + j, V::muladdf(dd, V::mulf(c, c), V::loadf(outputGradient + j)));
    const typename V::F32 slope = V::belowOnef(V::addf(c, c), x);
    V::storef(delta + j, V::mulf(V::mulf(dd, V::loadf(outputWeights + j)), slope));
  }
}

bool kingBucketTable(int buckets, uint8_t table[64]) {
  // [rank from the side's own back rank][file a-d]
  static const uint8_t two[8][4] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1},
                                    {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
  static const uint8_t four[8][4] = {{0, 0, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}, {3, 3, 3, 3},
                                     {3, 3, 3, 3}, {3, 3, 3, 3}, {3, 3, 3, 3}, {3, 3, 3, 3}};
  static const uint8_t eight[8][4] = {{0, 1, 2, 3}, {4, 4, 5, 5}, {6, 6, 6, 6}, {6, 6, 6, 6},
                                      {7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}};
  static const uint8_t sixteen[8][4] = {{0, 1, 2, 3},     {4, 5, 6, 7},     {8, 9, 10, 11},   {12, 12, 13, 13},
                                        {14, 14, 14, 14}, {14, 14, 14, 14}, {15, 15, 15, 15}, {15, 15, 15, 15}};
  const uint8_t(*rows)[4] = buckets == 2 ? two : buckets == 4 ? four : buckets == 8 ? eight : buckets == 16 ? sixteen : nullptr;
  if (buckets != 1 && !rows) return false;
  for (int s = 0; s < 64; s++) {
    const int file = s % 8;
    table[s] = rows ? rows[s / 8][file < 4 ? file : 7 - file] : 0;
  }
  return true;
}

ModelLayout modelLayout(const NetworkShape& shape) {
  ModelLayout layout;
  layout.shape = shape;
  const size_t rows = (size_t)shape.kingBuckets * nnueInputs, h = (size_t)shape.hidden;
  if (featuresSliced(shape)) {
    // A slice's rows back to back, and a line between slices.
    layout.bandFloats = sliceFloats;
    layout.rowStride = sliceFloats;
    layout.bandStride = rows * sliceFloats + sliceFloats;
  } else {
    layout.bandFloats = h;
    layout.rowStride = h + sliceFloats;
    layout.bandStride = rows * layout.rowStride;
  }
  size_t at = 0;
  for (int kind = 0; kind < networkBlockKinds; kind++) {
    layout.start[kind] = at;
    const size_t count = kind == featureWeightBlock ? h / layout.bandFloats * layout.bandStride
                                                    : networkBlock(shape, kind).count;
    // Each block starts on a whole slice, so that every slice of values is aligned.
    at += (count + sliceFloats - 1) / sliceFloats * sliceFloats;
  }
  layout.count = at;
  return layout;
}

bool featuresSliced(const NetworkShape& shape) {
  return (size_t)shape.kingBuckets * nnueInputs * shape.hidden * sizeof(float) > slicedFeatureBytes;
}

size_t featureIndex(const ModelLayout& layout, int row, int value) {
  return layout.start[featureWeightBlock] + passStart(layout, value) + (size_t)row * layout.rowStride;
}

size_t parameterIndex(const ModelLayout& layout, int kind, size_t i) {
  if (kind != featureWeightBlock) return layout.start[kind] + i;
  const size_t h = (size_t)layout.shape.hidden;
  return featureIndex(layout, (int)(i / h), (int)(i % h));
}

void positionInputs(const NetworkShape& shape, const PackedMan* men, int count, Side sideToMove,
                    PositionInputs& inputs) {
  Square kings[2] = {0, 0};
  for (int i = 0; i < count; i++)
    if (men[i].type == king) kings[men[i].side] = men[i].square;
  const KingView own = kingView(shape, sideToMove, kings[sideToMove]);
  const KingView other = kingView(shape, sideToMove ^ 1, kings[sideToMove ^ 1]);
  inputs.count = count;
  inputs.bucket = outputBucket(shape, count);
  for (int i = 0; i < count; i++) {
    inputs.own[i] = nnueFeature(own, sideToMove, men[i].side, men[i].type, men[i].square);
    inputs.other[i] = nnueFeature(other, sideToMove ^ 1, men[i].side, men[i].type, men[i].square);
  }
}

bool packedInputs(const NetworkShape& shape, const PackedPosition& record, PositionInputs& inputs) {
  PackedMan men[32];
  const int count = unpackMen(record, men);
  if (count < 0 || record.sideToMove > 1) return false;
  positionInputs(shape, men, count, record.sideToMove, inputs);
  return true;
}

float sigmoid(float x) { return 1.0f / (1.0f + std::exp(-x)); }

float positionTarget(const PackedPosition& record, float lambda) {
  const bool whiteToMove = record.sideToMove == white;
  const float result = whiteToMove ? record.result * 0.5f : 1.0f - record.result * 0.5f;
  const float score = whiteToMove ? record.score : -record.score;
  return lambda * result + (1 - lambda) * sigmoid(score / nnueScale);
}

void initialParameters(const ModelLayout& layout, Parameters& weights, uint64_t seed) {
  uint64_t state = seed;
  weights.value.assign(layout.count, 0.0f);
  const NetworkShape& shape = layout.shape;
  const float featureBound = 1.0f / std::sqrt((float)nnueInputs);
  const float outputBound = 1.0f / std::sqrt((float)(2 * shape.hidden));
  const size_t features = networkBlock(shape, featureWeightBlock).count;
  const size_t outputs = networkBlock(shape, outputWeightBlock).count;
  for (size_t i = 0; i < features; i++)
    weights.value[parameterIndex(layout, featureWeightBlock, i)] = uniform(state, featureBound);
  for (size_t i = 0; i < outputs; i++) weights.value[layout.start[outputWeightBlock] + i] = uniform(state, outputBound);
}

float sliceForward(const ModelLayout& layout, const float* w, const PositionInputs& inputs, int from, int to,
                   float* own, float* other) {
  const int h = layout.shape.hidden;
  const float* features = w + layout.start[featureWeightBlock];
  const float* biases = w + layout.start[featureBiasBlock];
  const float* outputWeights = w + layout.start[outputWeightBlock] + (size_t)inputs.bucket * 2 * h;
  accumulate(layout, features, biases, inputs.own, inputs.count, from, to, own);
  accumulate(layout, features, biases, inputs.other, inputs.count, from, to, other);
  return activatedDot<NativeVectors>(own, outputWeights + from, to - from) +
         activatedDot<NativeVectors>(other, outputWeights + h + from, to - from);
}

void sliceBackward(const ModelLayout& layout, const float* w, const PositionInputs& inputs, float d, int from, int to,
                   const float* own, const float* other, float* g) {
  const int h = layout.shape.hidden, n = to - from;
  const size_t outputStart = layout.start[outputWeightBlock] + (size_t)inputs.bucket * 2 * h;
  alignas(64) float ownDelta[maxHidden], otherDelta[maxHidden];
  backOfAccumulator<NativeVectors>(own, w + outputStart + from, d, n, g + outputStart + from, ownDelta);
  backOfAccumulator<NativeVectors>(other, w + outputStart + h + from, d, n, g + outputStart + h + from, otherDelta);
  float* biasGradient = g + layout.start[featureBiasBlock] + from;
  for (int j = 0; j < n; j++) biasGradient[j] += ownDelta[j] + otherDelta[j];
  // A row may be in both lists (a man's view from one side is another man's
  // from the other side), so each list is added on its own.
  float* features = g + layout.start[featureWeightBlock];
  addToRows(layout, features, inputs.own, inputs.count, from, to, ownDelta);
  addToRows(layout, features, inputs.other, inputs.count, from, to, otherDelta);
}

float modelOutput(const ModelLayout& layout, const Parameters& weights, const PositionInputs& inputs) {
  alignas(64) float own[maxHidden], other[maxHidden];
  const float* w = weights.value.data();
  return w[layout.start[outputBiasBlock] + inputs.bucket] +
         sliceForward(layout, w, inputs, 0, layout.shape.hidden, own, other);
}

float lossSlope(float out, float target, float& squaredError) {
  const float predicted = sigmoid(out);
  const float error = predicted - target;
  squaredError = error * error;
  return 2 * error * predicted * (1 - predicted);
}

float addGradient(const ModelLayout& layout, const Parameters& weights, const PositionInputs& inputs, float target,
                  float scale, Parameters& gradient) {
  alignas(64) float own[maxHidden], other[maxHidden];
  const float* w = weights.value.data();
  const int h = layout.shape.hidden;
  const float out = w[layout.start[outputBiasBlock] + inputs.bucket] + sliceForward(layout, w, inputs, 0, h, own, other);
  float squaredError;
  const float d = lossSlope(out, target, squaredError) * scale;
  gradient.value[layout.start[outputBiasBlock] + inputs.bucket] += d;
  sliceBackward(layout, w, inputs, d, 0, h, own, other, gradient.value.data());
  return squaredError;
}

void quantiseNetwork(const ModelLayout& layout, const Parameters& weights, Network& net) {
  shapeNetwork(net, layout.shape);
  int kind = 0;
  forEachNetworkBlock(net, [&](auto& numbers, const NetworkBlock& block) {
    const float* w = weights.value.data();
    for (size_t i = 0; i < block.count; i++)
      numbers[i] = (typename std::decay_t<decltype(numbers)>::value_type)std::lround(
          (double)w[parameterIndex(layout, kind, i)] * block.quantum);
    kind++;
  });
}
