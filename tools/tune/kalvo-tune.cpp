// kalvo-tune: fits the evaluation's weights to positions labelled with game
// results and writes them as the engine's weight source.
//
//   kalvo-tune --data FILE --out FILE [--epochs E] [--rate R] [--hold H] [--lambda L] [--keep NAMES]
//                 [--batch N] [--threads T]
//
// Exit code: 0 weights written, 1 bad data or an unwritable output, 2 bad
// command line.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "board/numbers.h"
#include "search/init.h"
#include "tune/dataset.h"
#include "tune/fit.h"
#include "tune/weightsource.h"

static const char* const usageText =
    "usage: kalvo-tune --data FILE --out FILE [--epochs E] [--rate R] [--hold H] [--lambda L] [--keep NAMES]\n"
    "                  [--batch N] [--threads T]\n"
    "  --data FILE   positions, one \"<FEN> [<result>]\" a line, the result 1.0, 0.5 or 0.0 for white,\n"
    "                perhaps followed by the search's score there: \"<FEN> [<result>] <score>\"\n"
    "  --out FILE    the weight source to write (the engine's is src/eval/weights.cpp)\n"
    "  --epochs E    passes over the data (default 100)\n"
    "  --rate R      Adam's step in centipawns (default 0.5)\n"
    "  --hold H      pull of each weight towards its compiled value, per centipawn squared (default 1e-8)\n"
    "  --lambda L    the result's share of each label, the rest the expected result of the search's\n"
    "                score, where the data gives one (default 1: the result alone)\n"
    "  --keep NAMES  weights left as compiled, comma separated: groups as the weight source names them\n"
    "                (knightValue, rookMobility, pawnTable, ...), material (the piece values), mobility\n"
    "  --batch N     positions per step (default 16384)\n"
    "  --threads T   threads (default 2)\n";

struct TuneOptions {
  std::string data, out;
  FitOptions fit;
  double lambda = 1;          // the result's share of each label
};

// A whole number from 1 to highest; false otherwise.
static bool readCount(const std::string& text, int highest, int& value) {
  return parseInt(text, value) && value >= 1 && value <= highest;
}

// A number written whole; false otherwise.
static bool readReal(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && *end == 0 && std::isfinite(value);
}

// Reads the options; false (with a message in error) on a bad command line.
static bool readOptions(int argc, char** argv, TuneOptions& options, std::string& error) {
  for (int i = 1; i < argc; i++) {
    const std::string name = argv[i];
    if (name != "--data" && name != "--out" && name != "--epochs" && name != "--rate" && name != "--hold" &&
        name != "--lambda" && name != "--keep" && name != "--batch" && name != "--threads") {
      error = "unknown option " + name;
      return false;
    }
    if (i + 1 >= argc) {
      error = "option " + name + " needs a value";
      return false;
    }
    const std::string value = argv[++i];
    bool good = true;
    if (name == "--data") {
      options.data = value;
      good = !value.empty();
    } else if (name == "--out") {
      options.out = value;
      good = !value.empty();
    } else if (name == "--epochs") {
      good = readCount(value, 1000000, options.fit.epochs);
    } else if (name == "--batch") {
      good = readCount(value, 100000000, options.fit.batchSize);
    } else if (name == "--threads") {
      good = readCount(value, 256, options.fit.threads);
    } else if (name == "--rate") {
      good = readReal(value, options.fit.rate) && options.fit.rate > 0 && options.fit.rate <= 1000;
    } else if (name == "--keep") {
      if (!readKeptWeights(value, options.fit.kept, error)) {
        error = "bad value for --keep: " + error;
        return false;
      }
    } else if (name == "--lambda") {
      good = readReal(value, options.lambda) && options.lambda >= 0 && options.lambda <= 1;
    } else {
      good = readReal(value, options.fit.hold) && options.fit.hold >= 0 && options.fit.hold <= 1;
    }
    if (!good) {
      error = "bad value for " + name + ": \"" + value + "\"";
      return false;
    }
  }
  if (options.data.empty() || options.out.empty()) {
    error = "both --data and --out are needed";
    return false;
  }
  return true;
}

int main(int argc, char** argv) {
  for (int i = 1; i < argc; i++)
    if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
      std::cout << usageText;
      return 0;
    }
  TuneOptions options;
  std::string error;
  if (!readOptions(argc, argv, options, error)) {
    std::cerr << "kalvo-tune: " << error << "\n" << usageText;
    return 2;
  }
  initTables();
  // The output is opened first, so that a long fit does not end on a file
  // that cannot be written.
  std::ofstream out(options.out, std::ios::binary | std::ios::trunc);
  if (!out) {
    std::cerr << "kalvo-tune: cannot write " << options.out << "\n";
    return 1;
  }
  TuneData data;
  if (!readTuneData(options.data, data, error)) {
    std::cerr << "kalvo-tune: " << error << "\n";
    return 1;
  }
  if (data.entries.empty()) {
    std::cerr << "kalvo-tune: no position with pawns in " << options.data << "\n";
    return 1;
  }
  std::printf("positions %zu (left out without pawns: %ld), coefficients %zu\n", data.entries.size(), data.skipped,
              data.coefs.size());
  FitWeights weights = compiledWeights();
  const double k = fitScaling(data, weights, options.fit.threads);
  std::printf("k %.5f, error %.7f\n", k, meanError(data, weights, k, options.fit.threads));
  if (options.lambda < 1) {
    long searched = 0;
    for (const TuneEntry& e : data.entries) searched += e.searched;
    blendTargets(data, options.lambda, k);
    std::printf("labels: %.2f result, %.2f search score (%ld positions have one); error %.7f\n", options.lambda,
                1 - options.lambda, searched, meanError(data, weights, k, options.fit.threads));
  }
  std::fflush(stdout);
  fitWeights(data, weights, k, options.fit, [](int epoch, double e) {
    std::printf("epoch %d error %.7f\n", epoch, e);
    std::fflush(stdout);
  });
  const std::vector<ScorePair> rounded = roundedWeights(weights);
  FitWeights roundedFit(2 * weightCount);
  for (int i = 0; i < weightCount; i++) {
    roundedFit[2 * i] = rounded[i].mg;
    roundedFit[2 * i + 1] = rounded[i].eg;
  }
  std::printf("rounded weights: error %.7f\n", meanError(data, roundedFit, k, options.fit.threads));
  writeWeightSource(out, rounded.data());
  out.flush();
  if (!out) {
    std::cerr << "kalvo-tune: error writing " << options.out << "\n";
    return 1;
  }
  std::printf("weights written to %s\n", options.out.c_str());
  return 0;
}
