// Fitting the float model to the data: Adam on mini-batches of the shuffled
// training positions, a held-out share measured after every epoch, and the
// checkpoint a later run resumes from.
//
// The threads form groups, each of which trains a share of every batch's
// positions into a gradient of its own; the threads of a group share each
// position by the accumulator's values, each some slices of every row, so
// that the rows it works stay in its cache. By default each thread is a
// group by itself (the faster on 14 threads, even for a large input layer,
// whose rows are stored slice by slice so that a group's threads never
// write beside each other). The
// step sums the groups' gradients of the rows the batch touched only: the
// input layer's gradient is sparse, and a row no position of the batch holds
// keeps its weights and moments for that step. Each batch is worked in the
// order of its kings' buckets, so that positions that read the same rows
// come together.
//
// A run repeats exactly for the same data, seed and number of threads: the
// held-out share and each epoch's order come from the seed alone, so a run
// resumed from a checkpoint continues as the unbroken run would have.
//
// Checkpoint file (numbers little-endian, floats as the machine stores them):
//   char     magic[8]    "KALVOTRN"
//   uint32   version     checkpointVersion
//   uint32   parameters  count: the floats of each block in the network file's order, padded to whole slices
//   uint32   epoch       epochs done
//   uint32   checksum    FNV-1a of every byte after the header
//   uint64   step        Adam's steps done
//   uint64   seed        the run's seed
//   uint32   kingBuckets, hidden, outputBuckets, mirrored; uint8 kingBucket[64]: the shape
//   float    weights[count], moment1[count], moment2[count]: each block padded with zeros to whole slices
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "train/dataset.h"
#include "train/model.h"

// Checkpoint format version, and the header's size in bytes.
const uint32_t checkpointVersion = 2;
const int checkpointHeaderBytes = 40 + 16 + 64;

// How a run trains.
struct TrainOptions {
  int epochs = 1;               // the last epoch: a resumed run goes on from its checkpoint's epoch to this one
  int threads = 1;
  int groups = 0;               // groups the threads form; 0: one a thread
  float lambda = 0.0f;          // the result's share of each label, the rest the search score's
  float rate = 0.001f;          // Adam's step after the warm-up; it falls along a cosine to finalRateShare of it
  int warmupSteps = 200;        // steps over which the rate rises from nothing to rate at the start of a run
  int batchSize = 16384;        // positions per step
  double heldOutShare = 0.01;   // positions kept out of training to measure the fit
};

// A run's state, what its checkpoint holds.
struct TrainState {
  ModelLayout layout;                              // the shape trained and where its parameters lie
  std::unique_ptr<Parameters> weights;
  std::unique_ptr<Parameters> moment1, moment2;   // Adam's running mean of the gradient and of its square
  int epoch = 0;                                   // epochs done
  int64_t step = 0;                                // Adam's steps done
  uint64_t seed = 0;                               // the starting weights, the held-out share, each epoch's order
};

// The positions of a set split into those trained on and those held out.
struct DataSplit {
  std::vector<uint32_t> training, heldOut;
};

// What one epoch did.
struct EpochReport {
  int epoch;
  double rate;           // Adam's step at the epoch's start
  double trainLoss;      // mean squared error over the epoch's batches, each measured as it was trained
  double heldOutLoss;    // mean squared error of the held-out positions after the epoch (0 when none)
  double seconds;        // time spent on the batches
  long positions;        // positions trained on
};

// The share of the starting rate that is left at the end of the last epoch.
const float finalRateShare = 0.01f;

// A fresh state of shape: starting weights from seed, zero moments, no epoch done.
void startTraining(TrainState& state, const NetworkShape& shape, uint64_t seed);
// Splits positions 0 .. count - 1 by the seed: each block of that many
// consecutive positions is held out with probability heldOutShare.
void splitData(long count, double heldOutShare, long block, uint64_t seed, DataSplit& split);
// Consecutive positions held out together by the program: a few dozen
// games, so that no held-out position has its game in the training share.
const long heldOutBlock = 4096;
// Adam's step after progress epochs (fractional) of options.epochs, at step
// step (from 1): the rate falling along a half cosine to finalRateShare of
// it, and rising from nothing over the first warmupSteps.
float learningRate(const TrainOptions& options, double progress, int64_t step);
// Mean squared error against the labels of the positions of set listed in indices, on threads.
double meanLoss(const TrainSet& set, const std::vector<uint32_t>& indices, const ModelLayout& layout,
                const Parameters& weights, float lambda, int threads);
// Trains from epoch state.epoch + 1 to options.epochs on split.training;
// after each epoch calls afterEpoch, which stops the run by returning false.
void trainNetwork(const TrainSet& set, const DataSplit& split, const TrainOptions& options, TrainState& state,
                  const std::function<bool(const EpochReport&)>& afterEpoch);

// The bytes of state as a checkpoint file.
std::string checkpointBytes(const TrainState& state);
// Reads a checkpoint into state; on failure returns false with the reason.
bool parseCheckpoint(const std::string& bytes, TrainState& state, std::string& reason);
// Writes bytes to a temporary file beside path and renames it over path, so
// that path is never left half-written; false with the reason.
bool replaceFile(const std::string& path, const std::string& bytes, std::string& error);
// The bytes of the file at path; false with the reason when it cannot be read.
bool readWholeFile(const std::string& path, std::string& bytes, std::string& error);
