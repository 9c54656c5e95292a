// The trainer's float model of the evaluation network, its gradient, and the
// quantised network it exports. The shape is eval/netshape.h's, chosen on
// the command line.
//
// Float model, for each perspective p (the side to move's, then the other's):
//   acc_p = featureBiases + the featureWeights rows of every man seen from p
//           in the bucket of p's king (eval/netshape.h's nnueFeature)
//   a_p   = clamp(acc_p, 0, 1)^2
//   out   = outputWeights[b][0..H) . a_stm + outputWeights[b][H..2H) . a_other + outputBiases[b]
// where b is the position's output bucket. out * nnueScale is the score in
// centipawns for the side to move; the prediction is sigmoid(out), trained
// towards the label by squared error.
//
// Every parameter lives in one flat float array, its blocks in the order of
// the network file (networkBlock): the gradients and Adam's moments use the
// same layout, and the export walks the same list. The values of the
// accumulator are worked on in slices of whole vectors, so that threads can
// share one position's work by columns (trainer.cpp). The feature weights
// are stored in bands of values, each band's rows rowStride apart:
//   rows whole (a small input layer, which each thread works whole): one
//     band, the rows a slice apart beyond their width, since rows a power
//     of two apart would fall in the same few sets of the caches;
//   sliced (a large one, whose rows the threads share by slices): a band a
//     slice, its rows back to back and a line between bands, so that the
//     lines a thread writes lie beside its own, never another thread's
//     (the processor fetches a line's neighbours with it).
#pragma once

#include <cstdint>

#include "board/random.h"
#include "datagen/packed.h"
#include "eval/network.h"
#include "eval/simd.h"

// Every parameter is kept within this bound, so that the quantised
// accumulator of 32 rows and each clipped value times its output weight fit
// 16 bits.
const float paramBound = 1.98f;
// Floats of one slice of the values: the unit threads share them by.
const int sliceFloats = 16;

// Where each block of a shape's parameters starts in the flat array.
struct ModelLayout {
  NetworkShape shape;
  size_t start[networkBlockKinds];   // [block kind]
  size_t bandFloats;                 // values of a feature row stored together: the width, or a slice
  size_t bandStride;                 // floats from one band of the feature rows to the next
  size_t rowStride;                  // floats from one feature row's band to the next row's
  size_t count;                      // floats in all, each block padded to whole slices
};

// Float parameters, gradients or moments of a model.
struct Parameters {
  AlignedVector<float> value;   // [ModelLayout index]
};

// A position's inputs: the row of each man from the side to move's view and
// from the other's, in their kings' buckets, and its output bucket.
struct PositionInputs {
  int count;
  int own[32];
  int other[32];
  int bucket;
};

// Fills table with the king buckets of a network of buckets buckets (1, 2,
// 4, 8 or 16): the back rank's squares the finest, the ranks beyond
// the third or fourth together, files e-h as their mirrors a-d. False for
// another count.
bool kingBucketTable(int buckets, uint8_t table[64]);
// The layout of shape's parameters.
ModelLayout modelLayout(const NetworkShape& shape);
// Whether shape's feature rows are stored sliced (its input layer is large).
bool featuresSliced(const NetworkShape& shape);
// Where value (below the width) of feature row row lies in the flat array.
size_t featureIndex(const ModelLayout& layout, int row, int value);
// Where the number i of block kind (counted in the file's order) lies in the flat array.
size_t parameterIndex(const ModelLayout& layout, int kind, size_t i);

// The inputs of men[0 .. count) with sideToMove to move, under shape.
void positionInputs(const NetworkShape& shape, const PackedMan* men, int count, Side sideToMove,
                    PositionInputs& inputs);
// The inputs of a record; false when its men cannot be read.
bool packedInputs(const NetworkShape& shape, const PackedPosition& record, PositionInputs& inputs);
// The label of a record for its side to move: lambda times the game's result
// plus 1 - lambda times sigmoid(score / nnueScale).
float positionTarget(const PackedPosition& record, float lambda);
// The logistic function.
float sigmoid(float x);

// Starting parameters of layout drawn from the seed: weights uniform within
// 1/sqrt(fan-in) (nnueInputs for the feature weights, 2 * H for the output
// weights), biases zero.
void initialParameters(const ModelLayout& layout, Parameters& weights, uint64_t seed);
// The values [from, to) of both accumulators of inputs (own and other, each
// indexed from from), and their part of the output, the bias left out.
float sliceForward(const ModelLayout& layout, const float* weights, const PositionInputs& inputs, int from, int to,
                   float* own, float* other);
// Adds the gradient of the values [from, to), for d the slope of the loss in
// the output, to gradient: the output weights of the bucket, the feature
// biases and the rows of inputs; own and other are sliceForward's.
void sliceBackward(const ModelLayout& layout, const float* weights, const PositionInputs& inputs, float d, int from,
                   int to, const float* own, const float* other, float* gradient);
// The float model's output (centipawns / nnueScale) for the side to move:
// the trainer's own pass, in floats.
float modelOutput(const ModelLayout& layout, const Parameters& weights, const PositionInputs& inputs);
// The slope of (sigmoid(out) - target)^2 in out, and the squared error.
float lossSlope(float out, float target, float& squaredError);
// Adds scale times the gradient of (sigmoid(out) - target)^2 to gradient;
// returns the squared error.
float addGradient(const ModelLayout& layout, const Parameters& weights, const PositionInputs& inputs, float target,
                  float scale, Parameters& gradient);

// The quantised network of the float parameters (each block rounded by its quantum).
void quantiseNetwork(const ModelLayout& layout, const Parameters& weights, Network& net);
