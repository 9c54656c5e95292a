// kalvo-tune: fits the evaluation's weights to positions labelled with game
// results and writes them as the engine's weight source.
//
//   kalvo-tune --data FILE --out FILE [--epochs E] [--rate R] [--hold H] [--lambda L] [--keep NAMES]
//                 [--batch N] [--threads T]
//
// Exit code: 0 weights written, 1 bad data or an unwritable output, 2 bad
// command line.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "common/flags.h"
#include "search/init.h"
#include "tune/dataset.h"
#include "tune/fit.h"
#include "tune/weightsource.h"

static const char* const synopsis =
    "usage: kalvo-tune --data FILE --out FILE [--epochs E] [--rate R] [--hold H] [--lambda L] [--keep NAMES]\n"
    "                  [--batch N] [--threads T]\n";

struct TuneOptions {
  std::string data, out;
  FitOptions fit;
  double lambda = 1;          // the result's share of each label
};

// The flags, read into options.
static FlagTable tuneFlags(TuneOptions& options) {
  return {"kalvo-tune",
          synopsis,
          {
              {"--data", "FILE",
               "positions, one \"<FEN> [<result>]\" a line, the result 1.0, 0.5 or 0.0 for white,\n"
               "perhaps followed by the search's score there: \"<FEN> [<result>] <score>\"",
               textFlag(options.data)},
              {"--out", "FILE", "the weight source to write (the engine's is src/eval/weights.cpp)",
               textFlag(options.out)},
              {"--epochs", "E", "passes over the data" + defaultNote(options.fit.epochs),
               wholeFlag(options.fit.epochs, 1, 1000000)},
              {"--rate", "R", "Adam's step in centipawns" + defaultNote(options.fit.rate),
               realFlag(options.fit.rate, 0, false, 1000)},
              {"--hold", "H",
               "pull of each weight towards its compiled value, per centipawn squared" + defaultNote(options.fit.hold),
               realFlag(options.fit.hold, 0, true, 1)},
              {"--lambda", "L",
               "the result's share of each label (1: the result alone), the rest the expected\n"
               "result of the search's score, where the data gives one" + defaultNote(options.lambda),
               realFlag(options.lambda, 0, true, 1)},
              {"--keep", "NAMES",
               "weights left as compiled, comma separated: groups as the weight source names them\n"
               "(knightValue, rookMobility, pawnTable, ...), material (the piece values), mobility",
               [&options](const std::string& value, std::string& why) {
                 return readKeptWeights(value, options.fit.kept, why);
               }},
              {"--batch", "N", "positions per step" + defaultNote(options.fit.batchSize),
               wholeFlag(options.fit.batchSize, 1, 100000000)},
              {"--threads", "T", "threads" + defaultNote(options.fit.threads), wholeFlag(options.fit.threads, 1, 256)},
          }};
}

int main(int argc, char** argv) {
  TuneOptions options;
  FlagTable flags = tuneFlags(options);
  if (const int exitCode = readCommandLine(argc, argv, flags); exitCode >= 0) return exitCode;
  if (options.data.empty() || options.out.empty()) return refuseCommandLine(flags, "both --data and --out are needed");
  initTables();
  // The output is opened first, so that a long fit does not end on a file
  // that cannot be written.
  std::ofstream out(options.out, std::ios::binary | std::ios::trunc);
  if (!out) {
    std::cerr << "kalvo-tune: cannot write " << options.out << "\n";
    return 1;
  }
  TuneData data;
  std::string error;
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
