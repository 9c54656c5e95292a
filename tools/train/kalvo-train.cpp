// kalvo-train: fits the evaluation network to labelled positions and writes
// it in the engine's network format.
//
//   kalvo-train --data FILE [--data FILE ...] --out NET --epochs E [--threads T] [--seed S] [--lambda L]
//               [--rate R] [--batch N] [--checkpoint FILE] [--resume FILE]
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
    "usage: kalvo-train --data FILE [--data FILE ...] --out NET --epochs E [--threads T] [--seed S]\n"
    "                   [--lambda L] [--rate R] [--batch N] [--checkpoint FILE] [--resume FILE]\n";

struct TrainCommand {
  std::vector<std::string> data;
  std::string out, checkpoint, resume;
  TrainOptions train;
  uint64_t seed = 1;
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
               wholeFlag(command.train.epochs, 1, 100000)},
              {"--threads", "T", "threads (default 1)", wholeFlag(command.train.threads, 1, 256)},
              {"--seed", "S", "starting weights, held-out positions and each epoch's order (default 1)",
               wholeFlag(command.seed, 0, INT64_MAX)},
              {"--lambda", "L",
               "the game result's share of each label, the rest the search score's\n"
               "(default 0.5); below 1, text lines without a score are left out",
               realFlag(command.train.lambda, 0, true, 1)},
              {"--rate", "R", "Adam's step at the start, falling along a cosine to 1% of it (default 0.001)",
               realFlag(command.train.rate, 0, false, 1)},
              {"--batch", "N", "positions per step (default 16384)", wholeFlag(command.train.batchSize, 1, 100000000)},
              {"--checkpoint", "FILE", "float weights and Adam's moments, written after every epoch (default NET.ckpt)",
               textFlag(command.checkpoint)},
              {"--resume", "FILE", "go on from this checkpoint, with its seed", textFlag(command.resume)},
          }};
}

// Exports the quantised network of weights to path; false with the reason.
static bool writeNetwork(const std::string& path, const Parameters& weights, std::string& error) {
  static Network net;
  quantiseNetwork(weights, net);
  return replaceFile(path, serialiseNetwork(net), error);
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
    std::printf("resumed from %s after epoch %d (seed %llu)\n", command.resume.c_str(), state.epoch,
                (unsigned long long)state.seed);
  } else {
    startTraining(state, command.seed);
  }
  TrainSet set;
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
              meanLoss(set, split.heldOut, *state.weights, options.lambda, options.threads));
  std::fflush(stdout);
  bool written = true;
  if (state.epoch >= options.epochs) {
    std::printf("the checkpoint has %d epochs already: nothing to train\n", state.epoch);
    written = writeNetwork(command.out, *state.weights, error);
  }
  trainNetwork(set, split, options, state, [&](const EpochReport& r) {
    std::printf("epoch %d/%d rate %.6f loss %.6f held-out %.6f  %.0f positions/s\n", r.epoch, options.epochs, r.rate,
                r.trainLoss, r.heldOutLoss, r.seconds > 0 ? r.positions / r.seconds : 0.0);
    std::fflush(stdout);
    written = replaceFile(command.checkpoint, checkpointBytes(state), error) &&
              writeNetwork(command.out, *state.weights, error);
    return written;
  });
  if (!written) {
    std::cerr << "kalvo-train: " << error << "\n";
    return 1;
  }
  std::printf("network written to %s, checkpoint to %s\n", command.out.c_str(), command.checkpoint.c_str());
  return 0;
}
