// kalvo-train: fits the evaluation network to labelled positions and writes
// it in the engine's network format.
//
//   kalvo-train --data FILE [--data FILE ...] --out NET --epochs E [--threads T] [--seed S] [--lambda L]
//               [--rate R] [--batch N] [--checkpoint FILE] [--resume FILE]
//
// Exit code: 0 trained, 1 bad data, a bad checkpoint or an unwritable
// output, 2 bad command line.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "board/numbers.h"
#include "search/init.h"
#include "train/dataset.h"
#include "train/model.h"
#include "train/trainer.h"

static const char* const usageText =
    "usage: kalvo-train --data FILE [--data FILE ...] --out NET --epochs E [--threads T] [--seed S]\n"
    "                   [--lambda L] [--rate R] [--batch N] [--checkpoint FILE] [--resume FILE]\n"
    "  --data FILE        kalvo-datagen's positions: text lines \"<FEN> [<result>] <score>\" or its\n"
    "                     32-byte records (told apart by the first bytes); repeatable\n"
    "  --out NET          the network written after every epoch, in the engine's format\n"
    "  --epochs E         the last epoch (a resumed run goes on from its checkpoint's epoch)\n"
    "  --threads T        threads (default 1)\n"
    "  --seed S           starting weights, held-out positions and each epoch's order (default 1)\n"
    "  --lambda L         the game result's share of each label, the rest the search score's\n"
    "                     (default 0.5); below 1, text lines without a score are left out\n"
    "  --rate R           Adam's step at the start, falling along a cosine to 1% of it (default 0.001)\n"
    "  --batch N          positions per step (default 16384)\n"
    "  --checkpoint FILE  float weights and Adam's moments, written after every epoch (default NET.ckpt)\n"
    "  --resume FILE      go on from this checkpoint, with its seed\n";

struct TrainCommand {
  std::vector<std::string> data;
  std::string out, checkpoint, resume;
  TrainOptions train;
  uint64_t seed = 1;
  bool seedGiven = false;
  bool epochsGiven = false;
};

// A number written whole; false otherwise.
static bool readReal(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && *end == 0 && std::isfinite(value);
}

// Reads the options; false (with a message in error) on a bad command line.
static bool readOptions(int argc, char** argv, TrainCommand& command, std::string& error) {
  for (int i = 1; i < argc; i++) {
    const std::string name = argv[i];
    if (name != "--data" && name != "--out" && name != "--epochs" && name != "--threads" && name != "--seed" &&
        name != "--lambda" && name != "--rate" && name != "--batch" && name != "--checkpoint" && name != "--resume") {
      error = "unknown option " + name;
      return false;
    }
    if (i + 1 >= argc) {
      error = "option " + name + " needs a value";
      return false;
    }
    const std::string value = argv[++i];
    int64_t n = 0;
    double real = 0;
    const bool number = parseInteger(value, n);
    bool good = !value.empty();
    if (name == "--data") {
      command.data.push_back(value);
    } else if (name == "--out") {
      command.out = value;
    } else if (name == "--checkpoint") {
      command.checkpoint = value;
    } else if (name == "--resume") {
      command.resume = value;
    } else if (name == "--epochs") {
      good = number && n >= 1 && n <= 100000;
      command.train.epochs = (int)n;
      command.epochsGiven = true;
    } else if (name == "--threads") {
      good = number && n >= 1 && n <= 256;
      command.train.threads = (int)n;
    } else if (name == "--batch") {
      good = number && n >= 1 && n <= 100000000;
      command.train.batchSize = (int)n;
    } else if (name == "--seed") {
      good = number && n >= 0;
      command.seed = (uint64_t)n;
      command.seedGiven = true;
    } else if (name == "--lambda") {
      good = readReal(value, real) && real >= 0 && real <= 1;
      command.train.lambda = (float)real;
    } else {
      good = readReal(value, real) && real > 0 && real <= 1;
      command.train.rate = (float)real;
    }
    if (!good) {
      error = "bad value for " + name + ": \"" + value + "\"";
      return false;
    }
  }
  if (command.data.empty() || command.out.empty() || !command.epochsGiven) {
    error = "--data, --out and --epochs are needed";
    return false;
  }
  if (command.checkpoint.empty()) command.checkpoint = command.out + ".ckpt";
  return true;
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
  for (int i = 1; i < argc; i++)
    if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
      std::cout << usageText;
      return 0;
    }
  TrainCommand command;
  std::string error;
  if (!readOptions(argc, argv, command, error)) {
    std::cerr << "kalvo-train: " << error << "\n" << usageText;
    return 2;
  }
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
    if (command.seedGiven && command.seed != state.seed) {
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
