#include "train/trainer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

// Adam's decay rates and the term that keeps its division finite.
static const float adamBeta1 = 0.9f;
static const float adamBeta2 = 0.999f;
static const float adamEpsilon = 1e-8f;
// Parameters per share of the optimiser's work: whole 64-byte lines.
static const int paramLine = 16;
// Stream constants that keep the held-out draw apart from each epoch's order.
static const uint64_t heldOutStream = 0x6A09E667F3BCC909ULL;
static const uint64_t orderStream = 0xBB67AE8584CAA73BULL;
// Positions between a record's prefetch and its use.
static const int prefetchAhead = 4;
static const char checkpointMagic[8] = {'K', 'A', 'L', 'V', 'O', 'T', 'R', 'N'};

// Threads that wait for each other between the phases of a step.
struct Barrier {
  std::mutex lock;
  std::condition_variable wake;
  int parties = 1;
  int waiting = 0;
  uint64_t generation = 0;
};

// What the threads of a run share.
struct TrainRun {
  const TrainSet* set;
  const DataSplit* split;
  const TrainOptions* options;
  TrainState* state;
  const std::function<bool(const EpochReport&)>* afterEpoch;
  int threads;
  std::vector<uint32_t> order;                          // this epoch's order of the training positions
  std::vector<uint32_t> nextOrder;                      // the next epoch's, drawn while this one trains
  std::thread shuffler;                                 // the thread drawing nextOrder
  std::vector<std::unique_ptr<Parameters>> gradients;   // [thread]; zero between steps
  std::vector<double> losses;                           // [thread]: squared errors of the epoch's batches summed
  std::vector<double> heldOutLosses;                    // [thread]: squared errors of the held-out share summed
  Barrier barrier;
  bool stop = false;
};

// Waits until every party has arrived.
static void arriveAndWait(Barrier& b) {
  std::unique_lock<std::mutex> hold(b.lock);
  const uint64_t generation = b.generation;
  if (++b.waiting == b.parties) {
    b.waiting = 0;
    b.generation++;
    b.wake.notify_all();
    return;
  }
  b.wake.wait(hold, [&] { return b.generation != generation; });
}

// Where the share of part (of parts) of count things starts; the next part's start ends it.
static long shareStart(long count, int part, int parts) { return (long)((int64_t)count * part / parts); }

// A number below bound from a random word.
static uint32_t below(uint64_t random, uint64_t bound) { return (uint32_t)(((random >> 32) * bound) >> 32); }

// The training positions in the order of an epoch, which comes from the seed and the epoch alone.
static void shuffledOrder(const std::vector<uint32_t>& training, uint64_t seed, int epoch,
                          std::vector<uint32_t>& order) {
  order = training;
  uint64_t random = seed ^ orderStream ^ (uint64_t)epoch << 32;
  for (long i = (long)order.size() - 1; i > 0; i--)
    std::swap(order[i], order[below(nextRandom(random), (uint64_t)i + 1)]);
}

// The squared errors of the positions indices[from .. to) summed.
static double lossSum(const TrainSet& set, const std::vector<uint32_t>& indices, long from, long to,
                      const Parameters& weights, float lambda) {
  double sum = 0;
  PositionInputs inputs;
  for (long i = from; i < to; i++) {
    const PackedPosition& record = set.positions[indices[i]];
    if (!packedInputs(record, inputs)) continue;
    const float error = sigmoid(networkOutput(weights, inputs)) - positionTarget(record, lambda);
    sum += error * error;
  }
  return sum;
}

// Sums the threads' gradients of parameters [from, to) into the first
// thread's, zeroes them, and makes Adam's step there, the parameters then
// kept within paramBound.
static void adamStep(TrainRun& run, int from, int to, float rate, int64_t step) {
  float* __restrict total = run.gradients[0]->value;
  for (int t = 1; t < run.threads; t++) {
    float* __restrict g = run.gradients[t]->value;
    for (int i = from; i < to; i++) {
      total[i] += g[i];
      g[i] = 0;
    }
  }
  float* __restrict w = run.state->weights->value;
  float* __restrict m = run.state->moment1->value;
  float* __restrict v = run.state->moment2->value;
  // The bias corrections of both moments folded into the step.
  const float stepSize = (float)(rate * std::sqrt(1 - std::pow((double)adamBeta2, (double)step)) /
                                 (1 - std::pow((double)adamBeta1, (double)step)));
  for (int i = from; i < to; i++) {
    const float g = total[i];
    m[i] = adamBeta1 * m[i] + (1 - adamBeta1) * g;
    v[i] = adamBeta2 * v[i] + (1 - adamBeta2) * g * g;
    const float updated = w[i] - stepSize * m[i] / (std::sqrt(v[i]) + adamEpsilon);
    w[i] = std::min(std::max(updated, -paramBound), paramBound);
    total[i] = 0;
  }
}

// One thread's part of a run: every epoch, every batch, its share of each.
static void runThread(TrainRun& run, int t) {
  const TrainOptions& options = *run.options;
  TrainState& state = *run.state;
  const long count = (long)run.split->training.size();
  const long batches = (count + options.batchSize - 1) / options.batchSize;
  // Parameter lines this thread steps.
  const int lines = paramCount / paramLine;
  const int from = (int)shareStart(lines, t, run.threads) * paramLine;
  const int to = (int)shareStart(lines, t + 1, run.threads) * paramLine;
  Parameters& gradient = *run.gradients[t];
  PositionInputs inputs;
  for (int epoch = state.epoch + 1; epoch <= options.epochs; epoch++) {
    const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    const int64_t firstStep = state.step;
    if (t == 0) {
      if (run.shuffler.joinable()) {
        run.shuffler.join();
        std::swap(run.order, run.nextOrder);
      } else {
        shuffledOrder(run.split->training, state.seed, epoch, run.order);
      }
      if (epoch < options.epochs)
        run.shuffler = std::thread(shuffledOrder, std::cref(run.split->training), state.seed, epoch + 1,
                                   std::ref(run.nextOrder));
    }
    run.losses[t] = 0;
    arriveAndWait(run.barrier);
    for (long b = 0; b < batches; b++) {
      const long start = b * options.batchSize, size = std::min((long)options.batchSize, count - start);
      const float scale = 1.0f / (float)size;
      double loss = 0;
      const long first = start + shareStart(size, t, run.threads), last = start + shareStart(size, t + 1, run.threads);
      for (long i = first; i < last; i++) {
        // The records are read in a random order: each is fetched from memory a few positions ahead.
        if (i + prefetchAhead < last) {
          const char* ahead = (const char*)&run.set->positions[run.order[i + prefetchAhead]];
          __builtin_prefetch(ahead);
          __builtin_prefetch(ahead + sizeof(PackedPosition) - 1);
        }
        const PackedPosition& record = run.set->positions[run.order[i]];
        if (!packedInputs(record, inputs)) continue;
        loss += addGradient(*state.weights, inputs, positionTarget(record, options.lambda), scale, gradient);
      }
      run.losses[t] += loss;
      arriveAndWait(run.barrier);
      adamStep(run, from, to, learningRate(options, epoch - 1 + (double)b / batches), firstStep + b + 1);
      arriveAndWait(run.barrier);
    }
    EpochReport report;
    if (t == 0) {
      report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      report.epoch = epoch;
      report.rate = learningRate(options, epoch - 1);
      report.positions = count;
      double total = 0;
      for (double l : run.losses) total += l;
      report.trainLoss = count ? total / count : 0;
      state.epoch = epoch;
      state.step = firstStep + batches;
    }
    // The held-out loss, each thread its share.
    const std::vector<uint32_t>& heldOut = run.split->heldOut;
    const long held = (long)heldOut.size();
    run.heldOutLosses[t] = lossSum(*run.set, heldOut, shareStart(held, t, run.threads),
                                   shareStart(held, t + 1, run.threads), *state.weights, options.lambda);
    arriveAndWait(run.barrier);
    if (t == 0) {
      double total = 0;
      for (double l : run.heldOutLosses) total += l;
      report.heldOutLoss = held ? total / held : 0;
      run.stop = !(*run.afterEpoch)(report);
    }
    arriveAndWait(run.barrier);
    if (run.stop) return;
  }
}

// Little-endian numbers into a byte string and out of one.
static void appendU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; i++) out += (char)(v >> (8 * i) & 255);
}
static void appendU64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; i++) out += (char)(v >> (8 * i) & 255);
}
static uint64_t readLittle(const unsigned char* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; i--) v = v << 8 | p[i];
  return v;
}

void startTraining(TrainState& state, uint64_t seed) {
  state.weights.reset(new Parameters());
  state.moment1.reset(new Parameters());
  state.moment2.reset(new Parameters());
  initialParameters(*state.weights, seed);
  state.epoch = 0;
  state.step = 0;
  state.seed = seed;
}

void splitData(long count, double heldOutShare, long block, uint64_t seed, DataSplit& split) {
  split.training.clear();
  split.heldOut.clear();
  // Whole blocks of consecutive positions are held out: a game's positions
  // lie together in the files, and a position held out beside the rest of
  // its game would measure how well the network remembers that game.
  if (block < 1) block = 1;
  const double threshold = heldOutShare * 18446744073709551616.0;
  for (long i = 0; i < count; i++) {
    const bool held = (double)mixBits(seed ^ heldOutStream ^ mixBits((uint64_t)(i / block))) < threshold;
    (held ? split.heldOut : split.training).push_back((uint32_t)i);
  }
}

float learningRate(const TrainOptions& options, double progress) {
  const double share = std::min(1.0, std::max(0.0, progress / options.epochs));
  const double pi = 3.14159265358979323846;
  return (float)(options.rate * (finalRateShare + (1 - finalRateShare) * 0.5 * (1 + std::cos(pi * share))));
}

double meanLoss(const TrainSet& set, const std::vector<uint32_t>& indices, const Parameters& weights, float lambda,
                int threads) {
  const long n = (long)indices.size();
  if (n == 0) return 0;
  threads = std::max(1, threads);
  std::vector<double> sums(threads, 0.0);
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; t++)
    pool.emplace_back([&, t] {
      sums[t] = lossSum(set, indices, shareStart(n, t, threads), shareStart(n, t + 1, threads), weights, lambda);
    });
  sums[0] = lossSum(set, indices, 0, shareStart(n, 1, threads), weights, lambda);
  for (std::thread& th : pool) th.join();
  double total = 0;
  for (double s : sums) total += s;
  return total / n;
}

void trainNetwork(const TrainSet& set, const DataSplit& split, const TrainOptions& options, TrainState& state,
                  const std::function<bool(const EpochReport&)>& afterEpoch) {
  TrainRun run;
  run.set = &set;
  run.split = &split;
  run.options = &options;
  run.state = &state;
  run.afterEpoch = &afterEpoch;
  run.threads = std::max(1, options.threads);
  run.barrier.parties = run.threads;
  run.losses.assign(run.threads, 0.0);
  run.heldOutLosses.assign(run.threads, 0.0);
  for (int t = 0; t < run.threads; t++) run.gradients.emplace_back(new Parameters());
  std::vector<std::thread> pool;
  for (int t = 1; t < run.threads; t++) pool.emplace_back(runThread, std::ref(run), t);
  runThread(run, 0);
  for (std::thread& th : pool) th.join();
  // A run stopped early leaves the next epoch's order being drawn.
  if (run.shuffler.joinable()) run.shuffler.join();
}

std::string checkpointBytes(const TrainState& state) {
  std::string arrays;
  for (const Parameters* p : {state.weights.get(), state.moment1.get(), state.moment2.get()})
    arrays.append((const char*)p->value, sizeof p->value);
  std::string out(checkpointMagic, sizeof checkpointMagic);
  appendU32(out, checkpointVersion);
  appendU32(out, paramCount);
  appendU32(out, (uint32_t)state.epoch);
  appendU32(out, networkChecksum((const unsigned char*)arrays.data(), arrays.size()));
  appendU64(out, (uint64_t)state.step);
  appendU64(out, state.seed);
  return out + arrays;
}

bool parseCheckpoint(const std::string& bytes, TrainState& state, std::string& reason) {
  const size_t arrayBytes = sizeof(Parameters::value);
  if (bytes.size() < (size_t)checkpointHeaderBytes || std::memcmp(bytes.data(), checkpointMagic, 8) != 0) {
    reason = "not a Kalvo training checkpoint";
    return false;
  }
  const unsigned char* p = (const unsigned char*)bytes.data();
  const uint32_t version = (uint32_t)readLittle(p + 8, 4), parameters = (uint32_t)readLittle(p + 12, 4);
  if (version != checkpointVersion || parameters != (uint32_t)paramCount) {
    reason = "checkpoint version " + std::to_string(version) + " of " + std::to_string(parameters) +
             " parameters, expected version " + std::to_string(checkpointVersion) + " of " + std::to_string(paramCount);
    return false;
  }
  if (bytes.size() != checkpointHeaderBytes + 3 * arrayBytes) {
    reason = "size " + std::to_string(bytes.size()) + " bytes, expected " +
             std::to_string(checkpointHeaderBytes + 3 * arrayBytes);
    return false;
  }
  if (networkChecksum(p + checkpointHeaderBytes, 3 * arrayBytes) != (uint32_t)readLittle(p + 20, 4)) {
    reason = "checksum mismatch";
    return false;
  }
  state.epoch = (int)readLittle(p + 16, 4);
  state.step = (int64_t)readLittle(p + 24, 8);
  state.seed = readLittle(p + 32, 8);
  std::unique_ptr<Parameters>* arrays[3] = {&state.weights, &state.moment1, &state.moment2};
  for (int a = 0; a < 3; a++) {
    arrays[a]->reset(new Parameters());
    std::memcpy((*arrays[a])->value, p + checkpointHeaderBytes + a * arrayBytes, arrayBytes);
  }
  return true;
}

bool replaceFile(const std::string& path, const std::string& bytes, std::string& error) {
  const std::string temporary = path + ".tmp";
  FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) {
    error = "cannot write " + temporary;
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    std::remove(temporary.c_str());
    error = "cannot write " + temporary;
    return false;
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    error = "cannot rename " + temporary + " to " + path;
    return false;
  }
  return true;
}

bool readWholeFile(const std::string& path, std::string& bytes, std::string& error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot read " + path;
    return false;
  }
  bytes.clear();
  char chunk[1 << 16];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) error = "error reading " + path;
  return ok;
}
