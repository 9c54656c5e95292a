// kalvo-train: fits the evaluation network to labelled positions and writes
// it in the engine's network format.
//
//   kalvo-train --data FILE [--data FILE ...] --out NET --epochs E [--threads T] [--groups G] [--seed S]
//               [--lambda L] [--rate R] [--warmup N] [--batch N] [--hidden H] [--king-buckets B]
//               [--output-buckets O] [--unmirrored] [--checkpoint FILE] [--resume FILE]
//
// Exit code: 0 trained, 1 bad data, a bad checkpoint or an unwritable
// output, 2 bad command line.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "common/flags.h"
#include "search/init.h"
#include "train/dataset.h"
#include "train/model.h"
#include "train/trainer.h"

static const char* const synopsis =
    "usage: kalvo-train --data FILE [--data FILE ...] --out NET --epochs E [--threads T] [--groups G]\n"
    "                   [--seed S] [--lambda L] [--rate R] [--warmup N] [--batch N] [--hidden H]\n"
    "                   [--king-buckets B] [--output-buckets O] [--unmirrored] [--checkpoint FILE]\n"
    "                   [--resume FILE]\n";

// The shape a new run trains unless its flags say otherwise: today's network's.
const int defaultHidden = 256;

struct TrainCommand {
  std::vector<std::string> data;
  std::string out, checkpoint, resume;
  TrainOptions train;
  uint64_t seed = 1;
  int hidden = defaultHidden;
  int kingBuckets = 1;
  int outputBuckets = 1;
  bool unmirrored = false;
};

// The flags, read into command.
static FlagTable trainFlags(TrainCommand& command) {
  return {"kalvo-train",
          synopsis,
          {
              {"--data", "FILE",
               "kalvo-datagen's positions: text lines \"<FEN> [<result>] <score>\" or its\n"
               "32-byte records (told apart by the first bytes); repeatable",
               textListFlag(command.data)},
              {"--out", "NET", "the network written after every epoch, in the engine's format", textFlag(command.out)},
              {"--epochs", "E", "the last epoch (a resumed run goes on from its checkpoint's epoch)",
               wholeFlag(command.train.epochs, 0, 100000)},
              {"--threads", "T", "threads" + defaultNote(TrainOptions().threads),
               wholeFlag(command.train.threads, 1, 256)},
              {"--groups", "G",
               "groups of threads: each trains a share of every batch, its threads sharing each\n"
               "position by the accumulator's values (default: one a thread)",
               wholeFlag(command.train.groups, 1, 256)},
              {"--seed", "S", "starting weights, held-out positions and each epoch's order" + defaultNote((double)TrainCommand().seed),
               wholeFlag(command.seed, 0, INT64_MAX)},
              {"--lambda", "L",
               "the game result's share of each label, the rest the search score's\n" +
                   defaultNote(TrainOptions().lambda).substr(1) + "; below 1, text lines without a score are left out",
               realFlag(command.train.lambda, 0, true, 1)},
              {"--rate", "R",
               "Adam's step after the warm-up, falling along a cosine to " + std::to_string((int)(finalRateShare * 100)) +
                   "% of it" + defaultNote(TrainOptions().rate),
               realFlag(command.train.rate, 0, false, 1)},
              {"--warmup", "N",
               "steps over which the step rises from nothing to R" + defaultNote(TrainOptions().warmupSteps),
               wholeFlag(command.train.warmupSteps, 0, 100000000)},
              {"--batch", "N", "positions per step" + defaultNote(TrainOptions().batchSize),
               wholeFlag(command.train.batchSize, 1, 100000000)},
              {"--hidden", "H",
               "accumulator values a side, a multiple of " + std::to_string(hiddenStep) + defaultNote(defaultHidden),
               wholeFlag(command.hidden, minHidden, maxHidden)},
              {"--king-buckets", "B", "king buckets: 1, 2, 4, 8 or 16" + defaultNote(TrainCommand().kingBuckets), wholeFlag(command.kingBuckets, 1, 16)},
              {"--output-buckets", "O", "output buckets by the number of men: 1 or 8" + defaultNote(TrainCommand().outputBuckets),
               wholeFlag(command.outputBuckets, 1, 8)},
              {"--unmirrored", nullptr, "the board not turned for a king on files e-h (today's shipped shape)",
               switchFlag(command.unmirrored)},
              {"--checkpoint", "FILE", "float weights and Adam's moments, written after every epoch (default NET.ckpt)",
               textFlag(command.checkpoint)},
              {"--resume", "FILE", "go on from this checkpoint, with its seed", textFlag(command.resume)},
          }};
}

// Exports the quantised network of weights to path; false with the reason.
static bool writeNetwork(const std::string& path, const ModelLayout& layout, const Parameters& weights,
                         std::string& error) {
  static Network net;
  quantiseNetwork(layout, weights, net);
  return replaceFile(path, serialiseNetwork(net), error);
}

// The shape the command line asks for; false with the reason.
static bool commandShape(const TrainCommand& command, NetworkShape& shape, std::string& error) {
  shape = plainShape(command.hidden);
  shape.kingBuckets = command.kingBuckets;
  shape.outputBuckets = command.outputBuckets;
  shape.mirrored = !command.unmirrored;
  if (!kingBucketTable(command.kingBuckets, shape.kingBucket)) {
    error = "--king-buckets is 1, 2, 4, 8 or 16";
    return false;
  }
  return shapeIsValid(shape, error);
}

// Whether a file can be made beside path (tried with the temporary name and removed).
static bool canWriteBeside(const std::string& path) {
  const std::string temporary = path + ".tmp";
  FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) return false;
  std::fclose(f);
  std::remove(temporary.c_str());
  return true;
}

int main(int argc, char** argv) {
  TrainCommand command;
  FlagTable flags = trainFlags(command);
  if (const int exitCode = readCommandLine(argc, argv, flags); exitCode >= 0) return exitCode;
  if (command.data.empty() || command.out.empty() || !flagGiven(flags, "--epochs"))
    return refuseCommandLine(flags, "--data, --out and --epochs are needed");
  if (command.checkpoint.empty()) command.checkpoint = command.out + ".ckpt";
  std::string error;
  NetworkShape shape;
  if (!commandShape(command, shape, error)) return refuseCommandLine(flags, error);
  initTables();
  // The outputs are tried first, so that a long run does not end on a file that cannot be written.
  for (const std::string& path : {command.out, command.checkpoint})
    if (!canWriteBeside(path)) {
      std::cerr << "kalvo-train: cannot write beside " << path << "\n";
      return 1;
    }
  TrainState state;
  if (!command.resume.empty()) {
    std::string bytes;
    if (!readWholeFile(command.resume, bytes, error) || !parseCheckpoint(bytes, state, error)) {
      std::cerr << "kalvo-train: " << command.resume << ": " << error << "\n";
      return 1;
    }
    if (flagGiven(flags, "--seed") && command.seed != state.seed) {
      std::cerr << "kalvo-train: " << command.resume << " was made with seed " << state.seed << ", not "
                << command.seed << "\n";
      return 1;
    }
    for (const char* flag : {"--hidden", "--king-buckets", "--output-buckets", "--unmirrored"})
      if (flagGiven(flags, flag) && shapeName(shape) != shapeName(state.layout.shape)) {
        std::cerr << "kalvo-train: " << command.resume << " trains " << shapeName(state.layout.shape) << ", not "
                  << shapeName(shape) << "\n";
        return 1;
      }
    std::printf("resumed from %s after epoch %d (seed %llu)\n", command.resume.c_str(), state.epoch,
                (unsigned long long)state.seed);
  } else {
    startTraining(state, shape, command.seed);
  }
  std::printf("network %s\n", shapeName(state.layout.shape).c_str());
  TrainSet set;
  reserveForFiles(command.data, set);
  for (const std::string& path : command.data)
    if (!readTrainFile(path, command.train.lambda < 1, set, error)) {
      std::cerr << "kalvo-train: " << error << "\n";
      return 1;
    }
  if (set.positions.size() > UINT32_MAX) {
    std::cerr << "kalvo-train: more than " << UINT32_MAX << " positions\n";
    return 1;
  }
  DataSplit split;
  splitData((long)set.positions.size(), command.train.heldOutShare, heldOutBlock, state.seed, split);
  std::printf("positions %zu: training %zu, held out %zu\n", set.positions.size(), split.training.size(),
              split.heldOut.size());
  if (set.unscored) std::printf("left out: %ld text lines without a score (needed below --lambda 1)\n", set.unscored);
  if (set.refused) std::printf("left out: %ld records that cannot be read\n", set.refused);
  if (set.trailingBytes) std::printf("ignored: %ld bytes after the last whole record\n", set.trailingBytes);
  if (split.training.empty()) {
    std::cerr << "kalvo-train: no positions to train on\n";
    return 1;
  }
  const TrainOptions& options = command.train;
  std::printf("epoch %d held-out loss %.6f\n", state.epoch,
              meanLoss(set, split.heldOut, state.layout, *state.weights, options.lambda, options.threads));
  std::fflush(stdout);
  bool written = true;
  if (state.epoch >= options.epochs) {
    std::printf("%d epochs done already: nothing to train\n", state.epoch);
    written = writeNetwork(command.out, state.layout, *state.weights, error);
  }
  trainNetwork(set, split, options, state, [&](const EpochReport& r) {
    std::printf("epoch %d/%d rate %.6f loss %.6f held-out %.6f  %.0f positions/s\n", r.epoch, options.epochs, r.rate,
                r.trainLoss, r.heldOutLoss, r.seconds > 0 ? r.positions / r.seconds : 0.0);
    std::fflush(stdout);
    written = replaceFile(command.checkpoint, checkpointBytes(state), error) &&
              writeNetwork(command.out, state.layout, *state.weights, error);
    return written;
  });
  if (!written) {
    std::cerr << "kalvo-train: " << error << "\n";
    return 1;
  }
  std::printf("network written to %s, checkpoint to %s\n", command.out.c_str(), command.checkpoint.c_str());
  return 0;
}
