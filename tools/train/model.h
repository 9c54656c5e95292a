// The trainer's float model of the evaluation network, its gradient, and the
// quantised network it exports with the integer forward pass of that export.
//
// Float model, for each perspective p (the side to move's, then the other's):
//   acc_p = featureBiases + the featureWeights rows of every man seen from p
//   a_p   = clamp(acc_p, 0, 1)^2
//   out   = outputWeights[0..H) . a_stm + outputWeights[H..2H) . a_other + outputBias
// out * nnueScale is the score in centipawns for the side to move; the
// prediction is sigmoid(out), trained towards the label by squared error.
//
// Every parameter lives in one flat float array, laid out as the network
// file is: the gradients and Adam's moments use the same layout, so that a
// reduction or an optimiser step is one loop over it.
#pragma once

#include <cstdint>

#include "board/random.h"
#include "datagen/packed.h"
#include "eval/network.h"

// Where each kind of parameter starts in the flat array.
const int paramFeatureWeights = 0;                                  // [feature * nnueHidden + value]
const int paramFeatureBiases = nnueInputs * nnueHidden;             // [value]
const int paramOutputWeights = paramFeatureBiases + nnueHidden;     // side to move's values, then the other's
const int paramOutputBias = paramOutputWeights + 2 * nnueHidden;    // one value
// Parameters in the array, padded to whole 64-byte lines.
const int paramCount = (paramOutputBias + 1 + 15) / 16 * 16;
// Every parameter is kept within this bound, so that the quantised
// accumulator of 32 rows and each clipped value times its output weight fit
// 16 bits.
const float paramBound = 1.98f;

// Float parameters, gradients or moments of the model.
struct Parameters {
  alignas(64) float value[paramCount];
};

// A position's inputs: the row of each man from the side to move's view and from the other's.
struct PositionInputs {
  int count;
  int own[32];
  int other[32];
};

// The inputs of men[0 .. count) with sideToMove to move.
void positionInputs(const PackedMan* men, int count, Side sideToMove, PositionInputs& inputs);
// The inputs of a record; false when its men cannot be read.
bool packedInputs(const PackedPosition& record, PositionInputs& inputs);
// The label of a record for its side to move: lambda times the game's result
// plus 1 - lambda times sigmoid(score / nnueScale).
float positionTarget(const PackedPosition& record, float lambda);
// The logistic function.
float sigmoid(float x);

// Starting parameters drawn from the seed: weights uniform within
// 1/sqrt(fan-in) (nnueInputs for the feature weights, 2 * nnueHidden for the
// output weights), biases zero.
void initialParameters(Parameters& weights, uint64_t seed);
// The float output (centipawns / nnueScale) for the side to move.
float networkOutput(const Parameters& weights, const PositionInputs& inputs);
// Adds scale times the gradient of (sigmoid(out) - target)^2 to gradient;
// returns the squared error.
float addGradient(const Parameters& weights, const PositionInputs& inputs, float target, float scale,
                  Parameters& gradient);

// The quantised network of the float parameters (rounded to nnueQA and nnueQB).
void quantiseNetwork(const Parameters& weights, Network& net);
// The score of net for men[0 .. count) with sideToMove to move, in
// centipawns for the side to move, by the engine's integer arithmetic.
int quantisedEvaluation(const Network& net, const PackedMan* men, int count, Side sideToMove);
