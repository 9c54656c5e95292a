#include "train/trainer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#include "board/bytes.h"

// Adam's decay rates and the term that keeps its division finite.
static const float adamBeta1 = 0.9f;
static const float adamBeta2 = 0.999f;
static const float adamEpsilon = 1e-8f;
// Stream constants that keep the held-out draw apart from each epoch's order.
static const uint64_t heldOutStream = 0x6A09E667F3BCC909ULL;
static const uint64_t orderStream = 0xBB67AE8584CAA73BULL;
// Positions between a record's prefetch and its use.
static const int prefetchAhead = 8;
// Bytes of accumulators a thread keeps between the forward and the backward
// pass of a chunk of the batch, two chunks at a time: enough that a group
// meets a few times a batch, since a meeting waits for its slowest thread
// (on a busy machine, for one that lost its core).
static const size_t chunkAccumulatorBytes = 8 << 20;
// Spins of a thread waiting at a meeting before it yields its core.
static const int spinsBeforeYield = 2000;
static const char checkpointMagic[8] = {'K', 'A', 'L', 'V', 'O', 'T', 'R', 'N'};

// Threads that wait for each other between the phases of a step, spinning
// a while before they yield.
struct Barrier {
  std::atomic<int> waiting{0};
  std::atomic<uint64_t> generation{0};
  int parties = 1;
};

// One batch's positions, decoded once for every thread.
struct Batch {
  std::vector<PositionInputs> inputs;   // [position of the batch]
  std::vector<float> targets;           // [position of the batch]
  std::vector<uint8_t> readable;        // [position of the batch]: whether its record could be read
  long count = 0;
};

// What the threads of a run share. The threads form groups (one a thread
// unless TrainOptions::groups says fewer): each group trains a share of
// every batch's positions into a gradient of its own, each of its threads
// some slices of the values of every row; the step sums the groups'
// gradients, each thread a share of the values.
struct TrainRun {
  const TrainSet* set;
  const DataSplit* split;
  const TrainOptions* options;
  TrainState* state;
  const std::function<bool(const EpochReport&)>* afterEpoch;
  int threads;
  int groups;                                           // groups of threads
  std::vector<uint32_t> order;                          // this epoch's order of the training positions
  std::vector<uint32_t> nextOrder;                      // the next epoch's, drawn while this one trains
  std::thread shuffler;                                 // the thread drawing nextOrder
  std::vector<std::unique_ptr<Parameters>> gradients;   // [group]: each thread writes its own values; zero between steps
  // [step & 1][feature row]: the last step whose batch holds the row. A
  // batch is decoded while the threads still step the one before, which
  // reads the other array.
  std::unique_ptr<std::atomic<uint32_t>[]> touched[2];
  Batch batch;                                          // the batch being trained
  long batchRoom = 1;                                   // positions the batch has room for
  std::vector<float> partialOutputs;                    // [thread * batchRoom + place in the sorted batch]: its part of the output
  std::vector<double> losses;                           // [thread]: squared errors of the epoch's batches summed
  std::vector<double> heldOutLosses;                    // [thread]: squared errors of the held-out share summed
  Barrier barrier;                                      // all threads
  std::vector<std::unique_ptr<Barrier>> groupBarriers;  // [group]: the threads of one group
  bool stop = false;
};

// Counts the caller in at the barrier; returns the ticket to wait with. A
// party arrives again only after its wait has ended, so that every arrival
// counts toward the meeting it is meant for.
static uint64_t arrive(Barrier& b) {
  const uint64_t generation = b.generation.load(std::memory_order_acquire);
  if (b.waiting.fetch_add(1, std::memory_order_acq_rel) + 1 == b.parties) {
    b.waiting.store(0, std::memory_order_relaxed);
    b.generation.store(generation + 1, std::memory_order_release);
  }
  return generation;
}

// Waits until every party has arrived at the meeting of ticket.
static void waitFor(Barrier& b, uint64_t ticket) {
  for (int spins = 0; b.generation.load(std::memory_order_acquire) == ticket; spins++) {
    if (spins < spinsBeforeYield)
      __builtin_ia32_pause();
    else
      std::this_thread::yield();
  }
}

// Waits until every party has arrived.
static void arriveAndWait(Barrier& b) { waitFor(b, arrive(b)); }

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
                      const ModelLayout& layout, const Parameters& weights, float lambda) {
  double sum = 0;
  PositionInputs inputs;
  for (long i = from; i < to; i++) {
    const PackedPosition& record = set.positions[indices[i]];
    if (!packedInputs(layout.shape, record, inputs)) continue;
    const float error = sigmoid(modelOutput(layout, weights, inputs)) - positionTarget(record, lambda);
    sum += error * error;
  }
  return sum;
}

// What one thread works and keeps between the phases of a run.
struct ThreadShare {
  int t;
  int group, groupFirst, groupSize;   // its group, the group's first thread and its count
  int from, to;                       // the values [from, to) of every row it works for its group
  int stepFrom, stepTo;               // the values [stepFrom, stepTo) of every row it steps
  std::vector<int> order;             // the batch's positions by their kings' buckets, so that rows stay in cache
  std::vector<float> accumulators;    // [chunk & 1][place in the chunk][own, other][to - from]
};

// The thread's share of values [from, to) when a row's slices are split among parts.
static void valueShare(int hidden, int part, int parts, int& from, int& to) {
  const int slices = hidden / sliceFloats;
  from = (int)shareStart(slices, part, parts) * sliceFloats;
  to = (int)shareStart(slices, part + 1, parts) * sliceFloats;
}

// Adam's step of the parameters [from, to): the groups' gradients summed,
// read and zeroed, each parameter kept within paramBound.
static void adamRange(TrainRun& run, size_t from, size_t to, float stepSize) {
  float* __restrict w = run.state->weights->value.data();
  float* __restrict m = run.state->moment1->value.data();
  float* __restrict v = run.state->moment2->value.data();
  float* __restrict total = run.gradients[0]->value.data();
  for (int g = 1; g < run.groups; g++) {
    float* __restrict other = run.gradients[g]->value.data();
    for (size_t i = from; i < to; i++) {
      total[i] += other[i];
      other[i] = 0;
    }
  }
  for (size_t i = from; i < to; i++) {
    const float g = total[i];
    m[i] = adamBeta1 * m[i] + (1 - adamBeta1) * g;
    v[i] = adamBeta2 * v[i] + (1 - adamBeta2) * g * g;
    const float updated = w[i] - stepSize * m[i] / (std::sqrt(v[i]) + adamEpsilon);
    w[i] = std::min(std::max(updated, -paramBound), paramBound);
    total[i] = 0;
  }
}

// Adam's step of the thread's values of the feature rows the batch touched,
// band by band; a run of rows that lie back to back (sliced rows) in one call.
static void stepFeatureRows(TrainRun& run, const ThreadShare& share, float stepSize, int64_t step) {
  const ModelLayout& layout = run.state->layout;
  const int rows = layout.shape.kingBuckets * nnueInputs, band = (int)layout.bandFloats;
  const std::atomic<uint32_t>* touched = run.touched[step & 1].get();
  auto isTouched = [&](int row) { return touched[row].load(std::memory_order_relaxed) == (uint32_t)step; };
  for (int from = share.stepFrom; from < share.stepTo; from = (from / band + 1) * band) {
    const int to = std::min(share.stepTo, (from / band + 1) * band);
    const bool backToBack = layout.rowStride == (size_t)(to - from);
    for (int row = 0; row < rows; row++) {
      if (!isTouched(row)) continue;
      int end = row + 1;
      if (backToBack)
        while (end < rows && isTouched(end)) end++;
      const size_t at = featureIndex(layout, row, from);
      adamRange(run, at, at + (size_t)(end - row - 1) * layout.rowStride + (to - from), stepSize);
      row = end - 1;
    }
  }
}

// Adam's step of the thread's values: of the rows the batch touched only,
// the biases and each output bucket's weights; thread 0 also steps the
// output biases.
static void stepShare(TrainRun& run, const ThreadShare& share, float rate, int64_t step) {
  const ModelLayout& layout = run.state->layout;
  const size_t h = (size_t)layout.shape.hidden;
  // The bias corrections of both moments folded into the step.
  const float stepSize = (float)(rate * std::sqrt(1 - std::pow((double)adamBeta2, (double)step)) /
                                 (1 - std::pow((double)adamBeta1, (double)step)));
  stepFeatureRows(run, share, stepSize, step);
  const size_t biases = layout.start[featureBiasBlock];
  adamRange(run, biases + share.stepFrom, biases + share.stepTo, stepSize);
  for (size_t half = 0; half < 2 * (size_t)layout.shape.outputBuckets; half++) {
    const size_t at = layout.start[outputWeightBlock] + half * h;
    adamRange(run, at + share.stepFrom, at + share.stepTo, stepSize);
  }
  if (share.t == 0)
    adamRange(run, layout.start[outputBiasBlock], layout.start[outputBiasBlock] + layout.shape.outputBuckets, stepSize);
}

// Decodes this thread's part of the positions order[first .. first + count)
// into the run's batch, and marks their rows as touched by step.
static void decodeBatch(TrainRun& run, int t, long first, long count, int64_t step) {
  Batch& batch = run.batch;
  const NetworkShape& shape = run.state->layout.shape;
  const long from = shareStart(count, t, run.threads), to = shareStart(count, t + 1, run.threads);
  for (long i = from; i < to; i++) {
    // The records are read in a random order: each is fetched from memory a few positions ahead.
    if (i + prefetchAhead < to) __builtin_prefetch(&run.set->positions[run.order[first + i + prefetchAhead]]);
    const PackedPosition& record = run.set->positions[run.order[first + i]];
    batch.readable[i] = packedInputs(shape, record, batch.inputs[i]);
    batch.targets[i] = positionTarget(record, run.options->lambda);
    if (!batch.readable[i]) continue;
    const PositionInputs& in = batch.inputs[i];
    for (int k = 0; k < in.count; k++)
      for (int row : {in.own[k], in.other[k]}) {
        // Read first: most rows are marked early in a batch, and a line every
        // thread only reads stays in every cache.
        std::atomic<uint32_t>& mark = run.touched[step & 1][row];
        if (mark.load(std::memory_order_relaxed) != (uint32_t)step) mark.store((uint32_t)step, std::memory_order_relaxed);
      }
  }
  if (t == 0) batch.count = count;
}

// The batch's positions sorted by the buckets of their kings (the same order
// on every thread): the positions that read the same rows come together.
static void bucketOrder(const Batch& batch, int buckets, std::vector<int>& order) {
  std::vector<int> starts((size_t)buckets * buckets + 1, 0);
  auto key = [&](long i) { return batch.inputs[i].own[0] / nnueInputs * buckets + batch.inputs[i].other[0] / nnueInputs; };
  for (long i = 0; i < batch.count; i++)
    if (batch.readable[i]) starts[key(i) + 1]++;
  for (size_t k = 1; k < starts.size(); k++) starts[k] += starts[k - 1];
  order.resize(starts.back());
  for (long i = 0; i < batch.count; i++)
    if (batch.readable[i]) order[starts[key(i)]++] = (int)i;
}

// Positions of a chunk for accumulators of width values: a group works its
// share of a batch chunk by chunk, meeting once between a chunk's passes.
static long chunkPositions(int width) {
  return std::max(256L, (long)(chunkAccumulatorBytes / (2 * sizeof(float) * std::max(width, 1))));
}

// The thread's part of the output of the positions order[first .. last) of
// the batch (partialOutputs[t][j] for the j-th of order), their
// accumulators kept for the backward pass.
static void forwardChunk(TrainRun& run, ThreadShare& share, float* accumulators, long first, long last) {
  const ModelLayout& layout = run.state->layout;
  const float* w = run.state->weights->value.data();
  const int width = share.to - share.from;
  float* partial = run.partialOutputs.data() + (size_t)share.t * run.batchRoom;
  for (long j = first; j < last; j++) {
    const PositionInputs& in = run.batch.inputs[share.order[j]];
    float* acc = accumulators + (size_t)(j - first) * 2 * width;
    partial[j] = width ? sliceForward(layout, w, in, share.from, share.to, acc, acc + width) : 0.0f;
  }
}

// The thread's part of its group's gradient of the positions order[first ..
// last) of the batch; the group's first thread also adds the output biases'
// and sums the loss.
static void backwardChunk(TrainRun& run, ThreadShare& share, const float* accumulators, long first, long last) {
  const ModelLayout& layout = run.state->layout;
  const Batch& batch = run.batch;
  const float* w = run.state->weights->value.data();
  float* g = run.gradients[share.group]->value.data();
  const float scale = 1.0f / (float)batch.count;
  const size_t stride = (size_t)run.batchRoom;
  const int width = share.to - share.from;
  const bool leader = share.t == share.groupFirst;
  double loss = 0;
  for (long j = first; j < last; j++) {
    const PositionInputs& in = batch.inputs[share.order[j]];
    float out = w[layout.start[outputBiasBlock] + in.bucket];
    for (int t = share.groupFirst; t < share.groupFirst + share.groupSize; t++) out += run.partialOutputs[t * stride + j];
    float squaredError;
    const float d = lossSlope(out, batch.targets[share.order[j]], squaredError) * scale;
    if (leader) {
      g[layout.start[outputBiasBlock] + in.bucket] += d;
      loss += squaredError;
    }
    const float* acc = accumulators + (size_t)(j - first) * 2 * width;
    if (width) sliceBackward(layout, w, in, d, share.from, share.to, acc, acc + width, g);
  }
  run.losses[share.t] += loss;
}

// The group's share order[first .. last) of the batch, chunk by chunk: a
// chunk's backward pass needs the whole group's forward pass of it, so the
// group meets between the two; each thread runs the next chunk's forward
// pass before it waits, so that one held up a little holds up no other.
static void trainShared(TrainRun& run, ThreadShare& share, Barrier& groupBarrier, long chunk, long first, long last) {
  const long chunks = (last - first + chunk - 1) / chunk;
  const size_t room = (size_t)chunk * 2 * (share.to - share.from);
  uint64_t ticket = 0;
  for (long c = 0; c <= chunks; c++) {
    if (c < chunks)
      forwardChunk(run, share, share.accumulators.data() + (c & 1) * room, first + c * chunk,
                   std::min(last, first + (c + 1) * chunk));
    if (c > 0) waitFor(groupBarrier, ticket);
    if (c < chunks) ticket = arrive(groupBarrier);
    if (c > 0)
      backwardChunk(run, share, share.accumulators.data() + ((c - 1) & 1) * room, first + (c - 1) * chunk,
                    std::min(last, first + c * chunk));
  }
}

// The gradient of the positions order[first .. last) of the batch by a
// thread that is a group by itself: each position's forward and backward
// pass together, its accumulators still in cache.
static void trainAlone(TrainRun& run, ThreadShare& share, long first, long last) {
  const ModelLayout& layout = run.state->layout;
  const Batch& batch = run.batch;
  const float* w = run.state->weights->value.data();
  float* g = run.gradients[share.group]->value.data();
  const float scale = 1.0f / (float)batch.count;
  alignas(64) float own[maxHidden], other[maxHidden];
  double loss = 0;
  for (long j = first; j < last; j++) {
    const PositionInputs& in = batch.inputs[share.order[j]];
    const float out = w[layout.start[outputBiasBlock] + in.bucket] +
                      sliceForward(layout, w, in, share.from, share.to, own, other);
    float squaredError;
    const float d = lossSlope(out, batch.targets[share.order[j]], squaredError) * scale;
    g[layout.start[outputBiasBlock] + in.bucket] += d;
    loss += squaredError;
    sliceBackward(layout, w, in, d, share.from, share.to, own, other, g);
  }
  // Summed here and added once: the threads' sums share a cache line.
  run.losses[share.t] += loss;
}

// The thread's place in the run: its group, the values it works and steps.
static ThreadShare threadShare(const TrainRun& run, int t) {
  const int hidden = run.state->layout.shape.hidden;
  ThreadShare share;
  share.t = t;
  share.group = 0;
  while (shareStart(run.threads, share.group + 1, run.groups) <= t) share.group++;
  share.groupFirst = (int)shareStart(run.threads, share.group, run.groups);
  share.groupSize = (int)shareStart(run.threads, share.group + 1, run.groups) - share.groupFirst;
  valueShare(hidden, t - share.groupFirst, share.groupSize, share.from, share.to);
  valueShare(hidden, t, run.threads, share.stepFrom, share.stepTo);
  return share;
}

// One thread's part of a run: every epoch, every batch, its values of its group's share of each.
static void runThread(TrainRun& run, int t) {
  const TrainOptions& options = *run.options;
  TrainState& state = *run.state;
  const ModelLayout& layout = state.layout;
  const long count = (long)run.split->training.size();
  const long batches = (count + options.batchSize - 1) / options.batchSize;
  ThreadShare share = threadShare(run, t);
  Barrier& groupBarrier = *run.groupBarriers[share.group];
  // Every thread of a group works the same chunks, sized for its widest share.
  const long chunk = chunkPositions((layout.shape.hidden / sliceFloats / share.groupSize + 1) * sliceFloats);
  if (share.groupSize > 1) share.accumulators.assign((size_t)2 * chunk * 2 * (share.to - share.from), 0.0f);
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
      const int64_t step = firstStep + b + 1;
      decodeBatch(run, t, start, size, step);
      arriveAndWait(run.barrier);
      bucketOrder(run.batch, layout.shape.kingBuckets, share.order);
      const long sorted = (long)share.order.size();
      const long groupStart = shareStart(sorted, share.group, run.groups);
      const long groupEnd = shareStart(sorted, share.group + 1, run.groups);
      if (share.groupSize == 1)
        trainAlone(run, share, groupStart, groupEnd);
      else
        trainShared(run, share, groupBarrier, chunk, groupStart, groupEnd);
      // Every group's gradient is whole before it is summed and stepped,
      // and the batch is decoded anew.
      arriveAndWait(run.barrier);
      stepShare(run, share, learningRate(options, epoch - 1 + (double)b / batches, step), step);
    }
    arriveAndWait(run.barrier);
    EpochReport report;
    if (t == 0) {
      report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      report.epoch = epoch;
      report.rate = learningRate(options, epoch - 1, firstStep + 1);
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
                                   shareStart(held, t + 1, run.threads), layout, *state.weights, options.lambda);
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

void startTraining(TrainState& state, const NetworkShape& shape, uint64_t seed) {
  state.layout = modelLayout(shape);
  state.weights.reset(new Parameters());
  state.moment1.reset(new Parameters());
  state.moment2.reset(new Parameters());
  initialParameters(state.layout, *state.weights, seed);
  state.moment1->value.assign(state.layout.count, 0.0f);
  state.moment2->value.assign(state.layout.count, 0.0f);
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

float learningRate(const TrainOptions& options, double progress, int64_t step) {
  const double share = std::min(1.0, std::max(0.0, progress / options.epochs));
  const double pi = 3.14159265358979323846;
  const double warm = options.warmupSteps > 0 ? std::min(1.0, (double)step / options.warmupSteps) : 1.0;
  return (float)(warm * options.rate * (finalRateShare + (1 - finalRateShare) * 0.5 * (1 + std::cos(pi * share))));
}

double meanLoss(const TrainSet& set, const std::vector<uint32_t>& indices, const ModelLayout& layout,
                const Parameters& weights, float lambda, int threads) {
  const long n = (long)indices.size();
  if (n == 0) return 0;
  threads = std::max(1, threads);
  std::vector<double> sums(threads, 0.0);
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; t++)
    pool.emplace_back([&, t] {
      sums[t] =
          lossSum(set, indices, shareStart(n, t, threads), shareStart(n, t + 1, threads), layout, weights, lambda);
    });
  sums[0] = lossSum(set, indices, 0, shareStart(n, 1, threads), layout, weights, lambda);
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
  // One group a thread unless told otherwise: on 14 threads of an idle
  // machine the wide shape of 8 king buckets and 1024 values trained at
  // 848,000 positions a second so, against 775,000 in one group of all.
  run.groups = std::min(options.groups > 0 ? options.groups : run.threads, run.threads);
  run.barrier.parties = run.threads;
  for (int g = 0; g < run.groups; g++) {
    run.groupBarriers.emplace_back(new Barrier());
    run.groupBarriers.back()->parties =
        (int)(shareStart(run.threads, g + 1, run.groups) - shareStart(run.threads, g, run.groups));
    run.gradients.emplace_back(new Parameters());
    run.gradients.back()->value.assign(state.layout.count, 0.0f);
  }
  const size_t rows = (size_t)state.layout.shape.kingBuckets * nnueInputs;
  for (auto& touched : run.touched) {
    touched.reset(new std::atomic<uint32_t>[rows]);
    for (size_t r = 0; r < rows; r++) touched[r].store(0, std::memory_order_relaxed);
  }
  run.losses.assign(run.threads, 0.0);
  run.heldOutLosses.assign(run.threads, 0.0);
  // Room for a batch, which is never larger than the training positions.
  run.batchRoom = std::max(1L, std::min((long)options.batchSize, (long)split.training.size()));
  run.partialOutputs.assign((size_t)run.threads * run.batchRoom, 0.0f);
  run.batch.inputs.resize(run.batchRoom);
  run.batch.targets.resize(run.batchRoom);
  run.batch.readable.resize(run.batchRoom);
  std::vector<std::thread> pool;
  for (int t = 1; t < run.threads; t++) pool.emplace_back(runThread, std::ref(run), t);
  runThread(run, 0);
  for (std::thread& th : pool) th.join();
  // A run stopped early leaves the next epoch's order being drawn.
  if (run.shuffler.joinable()) run.shuffler.join();
}

// Floats of one array of a checkpoint of shape: each block in the file's
// order, padded to whole slices.
static size_t checkpointFloats(const NetworkShape& shape) {
  size_t count = 0;
  for (int kind = 0; kind < networkBlockKinds; kind++)
    count += (networkBlock(shape, kind).count + sliceFloats - 1) / sliceFloats * sliceFloats;
  return count;
}

// Calls visit(index in the checkpoint's array, index in the layout's) for
// every number of every block.
template <class Visit>
static void forEachCheckpointFloat(const ModelLayout& layout, Visit&& visit) {
  size_t at = 0;
  for (int kind = 0; kind < networkBlockKinds; kind++) {
    const size_t count = networkBlock(layout.shape, kind).count;
    for (size_t i = 0; i < count; i++) visit(at + i, parameterIndex(layout, kind, i));
    at += (count + sliceFloats - 1) / sliceFloats * sliceFloats;
  }
}

std::string checkpointBytes(const TrainState& state) {
  const NetworkShape& shape = state.layout.shape;
  const size_t floats = checkpointFloats(shape);
  std::string arrays;
  std::vector<float> packed;
  for (const Parameters* p : {state.weights.get(), state.moment1.get(), state.moment2.get()}) {
    packed.assign(floats, 0.0f);
    forEachCheckpointFloat(state.layout, [&](size_t file, size_t index) { packed[file] = p->value[index]; });
    arrays.append((const char*)packed.data(), floats * sizeof(float));
  }
  std::string out(checkpointMagic, sizeof checkpointMagic);
  appendLittleEndian(out, checkpointVersion, 4);
  appendLittleEndian(out, (uint32_t)floats, 4);
  appendLittleEndian(out, (uint32_t)state.epoch, 4);
  appendLittleEndian(out, networkChecksum((const unsigned char*)arrays.data(), arrays.size()), 4);
  appendLittleEndian(out, (uint64_t)state.step, 8);
  appendLittleEndian(out, state.seed, 8);
  for (int v : {shape.kingBuckets, shape.hidden, shape.outputBuckets, shape.mirrored ? 1 : 0})
    appendLittleEndian(out, (uint32_t)v, 4);
  out.append((const char*)shape.kingBucket, 64);
  return out + arrays;
}

bool parseCheckpoint(const std::string& bytes, TrainState& state, std::string& reason) {
  if (bytes.size() < (size_t)checkpointHeaderBytes || std::memcmp(bytes.data(), checkpointMagic, 8) != 0) {
    reason = "not a Kalvo training checkpoint";
    return false;
  }
  const unsigned char* p = (const unsigned char*)bytes.data();
  const uint32_t version = (uint32_t)readLittleEndian(p + 8, 4), parameters = (uint32_t)readLittleEndian(p + 12, 4);
  if (version != checkpointVersion) {
    reason = "checkpoint version " + std::to_string(version) + ", expected " + std::to_string(checkpointVersion);
    return false;
  }
  NetworkShape shape;
  shape.kingBuckets = (int)readLittleEndian(p + 40, 4);
  shape.hidden = (int)readLittleEndian(p + 44, 4);
  shape.outputBuckets = (int)readLittleEndian(p + 48, 4);
  shape.mirrored = readLittleEndian(p + 52, 4) != 0;
  std::memcpy(shape.kingBucket, p + 56, 64);
  if (!shapeIsValid(shape, reason)) {
    reason = "a checkpoint of " + reason;
    return false;
  }
  const ModelLayout layout = modelLayout(shape);
  const size_t floats = checkpointFloats(shape), arrayBytes = floats * sizeof(float);
  if (parameters != floats || bytes.size() != checkpointHeaderBytes + 3 * arrayBytes) {
    reason = "size " + std::to_string(bytes.size()) + " bytes, expected " +
             std::to_string(checkpointHeaderBytes + 3 * arrayBytes) + " for " + shapeName(shape);
    return false;
  }
  if (networkChecksum(p + checkpointHeaderBytes, 3 * arrayBytes) != (uint32_t)readLittleEndian(p + 20, 4)) {
    reason = "checksum mismatch";
    return false;
  }
  state.layout = layout;
  state.epoch = (int)readLittleEndian(p + 16, 4);
  state.step = (int64_t)readLittleEndian(p + 24, 8);
  state.seed = readLittleEndian(p + 32, 8);
  std::unique_ptr<Parameters>* arrays[3] = {&state.weights, &state.moment1, &state.moment2};
  std::vector<float> packed(floats);
  for (int a = 0; a < 3; a++) {
    std::memcpy(packed.data(), p + checkpointHeaderBytes + a * arrayBytes, arrayBytes);
    arrays[a]->reset(new Parameters());
    AlignedVector<float>& value = (*arrays[a])->value;
    value.assign(layout.count, 0.0f);
    forEachCheckpointFloat(layout, [&](size_t file, size_t index) { value[index] = packed[file]; });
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
