// Texel's method: the weights that minimise the mean squared error between
// the game results and a logistic of the evaluation, found with Adam on
// mini-batches spread over threads.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "eval/weights.h"
#include "tune/dataset.h"

// Weights being fitted: [EvalWeight * 2 + 0 for the middlegame, 1 for the endgame].
typedef std::vector<double> FitWeights;

struct FitOptions {
  int epochs = 100;           // passes over the data
  int batchSize = 16384;      // positions per step
  double rate = 0.5;          // Adam's step, in centipawns
  double hold = 1e-8;         // pull towards the starting weights, per centipawn squared
  int threads = 2;
  std::vector<bool> kept;     // [EvalWeight]: true for a weight the fit leaves as it is; empty for none
};

// Marks in kept (sized weightCount) the weights that names list, comma
// separated: the groups' names (pawnValue, knightTable, rookMobility, ...)
// or "material" for the five piece values and "mobility" for the four
// mobility weights; false with the unknown name in error.
bool readKeptWeights(const std::string& names, std::vector<bool>& kept, std::string& error);

// The weights as compiled into the engine.
FitWeights compiledWeights();
// The white-view evaluation of entry with weights, without the engine's
// integer rounding.
double entryScore(const TuneData& data, const TuneEntry& entry, const FitWeights& weights);
// The logistic: the expected result of a white-view score with constant k.
double expectedResult(double score, double k);
// Mean squared error of the expected results against the targets over the data, on threads.
double meanError(const TuneData& data, const FitWeights& weights, double k, int threads);
// Sets each entry's target to lambda times its result plus (1 - lambda)
// times the expected result of its search score with constant k; entries
// without a search score keep their result.
void blendTargets(TuneData& data, double lambda, double k);
// The constant k of the logistic that fits the data best with weights.
double fitScaling(const TuneData& data, const FitWeights& weights, int threads);
// Fits the weights with k fixed, each held towards its starting value by
// options.hold times its squared distance, so that a weight that few
// positions see stays near it; after each epoch calls progress with the
// epoch (from 1) and the mean error over all the data.
void fitWeights(const TuneData& data, FitWeights& weights, double k, const FitOptions& options,
                const std::function<void(int epoch, double error)>& progress);
// The fitted weights rounded to whole numbers.
std::vector<ScorePair> roundedWeights(const FitWeights& weights);
