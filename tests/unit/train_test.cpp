// The network trainer: its data, labels and gradient, the network it
// exports, training and resuming, also through the kalvo-train program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "board/bitops.h"
#include "board/fen.h"
#include "eval/nnue.h"
#include "eval_test_support.h"
#include "test_support.h"
#include "train/dataset.h"
#include "train/model.h"
#include "train/trainer.h"

static std::string fixturePath(const std::string& name) { return std::string(KALVO_FIXTURES_DIR) + "/" + name; }

// The fixture's positions: 334 lines of kalvo-datagen's text with scores.
static TrainSet fixtureSet() {
  initTestEngine();
  TrainSet set;
  std::string error;
  EXPECT_TRUE(readTrainFile(fixturePath("train_positions.txt"), true, set, error)) << error;
  EXPECT_EQ(set.positions.size(), 334u);
  return set;
}

// A training run on all of set with no held-out share.
static void trainOn(const TrainSet& set, TrainState& state, const TrainOptions& options) {
  DataSplit split;
  splitData((long)set.positions.size(), 0, 1, state.seed, split);
  trainNetwork(set, split, options, state, [](const EpochReport&) { return true; });
}

// The shapes the tests train: today's (the engine's width, one bucket, not
// mirrored) and one with king buckets, a mirrored board and output buckets.
static NetworkShape todaysShape() {
  NetworkShape shape = plainShape(nnueHidden);
  shape.mirrored = false;
  return shape;
}
static NetworkShape bucketedShape(int hidden) {
  NetworkShape shape = plainShape(hidden);
  shape.kingBuckets = 8;
  shape.outputBuckets = maxOutputBuckets;
  shape.mirrored = true;
  EXPECT_TRUE(kingBucketTable(8, shape.kingBucket));
  return shape;
}

// The mean squared error of the float model over positions, in double
// precision and written from the model's definition.
static double referenceLoss(const ModelLayout& layout, const std::vector<double>& w,
                            const std::vector<PositionInputs>& inputs, const std::vector<float>& targets) {
  const int h = layout.shape.hidden;
  double total = 0;
  for (size_t s = 0; s < inputs.size(); s++) {
    const size_t outputs = layout.start[outputWeightBlock] + (size_t)inputs[s].bucket * 2 * h;
    double out = w[layout.start[outputBiasBlock] + inputs[s].bucket];
    for (int half = 0; half < 2; half++) {
      const int* rows = half == 0 ? inputs[s].own : inputs[s].other;
      for (int j = 0; j < h; j++) {
        double acc = w[layout.start[featureBiasBlock] + j];
        for (int r = 0; r < inputs[s].count; r++) acc += w[featureIndex(layout, rows[r], j)];
        const double c = std::min(std::max(acc, 0.0), 1.0);
        out += c * c * w[outputs + half * h + j];
      }
    }
    const double error = 1 / (1 + std::exp(-out)) - targets[s];
    total += error * error;
  }
  return total / inputs.size();
}

TEST(Train, LabelsAreForTheSideToMove) {
  struct Case {
    int result;          // for white: 0 lost, 1 drawn, 2 won
    int score;           // white's view
    Side sideToMove;
    float lambda;
    double expected;
  } cases[] = {
      {2, 0, white, 1.0f, 1.0},
      {2, 0, black, 1.0f, 0.0},
      {1, 300, black, 1.0f, 0.5},
      {0, 400, white, 0.0f, 1 / (1 + std::exp(-1.0))},
      {0, 400, black, 0.0f, 1 / (1 + std::exp(1.0))},
      {2, -200, black, 0.25f, 0.25 * 0.0 + 0.75 / (1 + std::exp(-0.5))},
  };
  for (const Case& c : cases) {
    PackedPosition r;
    std::memset(&r, 0, sizeof r);
    r.result = (uint8_t)c.result;
    r.score = (int16_t)c.score;
    r.sideToMove = (uint8_t)c.sideToMove;
    EXPECT_NEAR(positionTarget(r, c.lambda), c.expected, 1e-6) << c.result << " " << c.score << " " << c.sideToMove;
  }
}

TEST(Train, TextAndRecordFilesGiveTheSameRecords) {
  initTestEngine();
  const std::string text = testFilePath("train_", ".txt"), records = testFilePath("train_", ".bin");
  std::ofstream(text) << "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1 [1.0] 35\n"
                         "\n"
                         "r3k3/8/8/8/8/8/8/4K2R b Kq - 3 1 [0.0]\n"
                         "4k3/4p3/8/8/8/8/8/4K3 b - - 0 1 [1/2] -120\r\n";
  TrainSet scored, all;
  std::string error;
  ASSERT_TRUE(readTrainFile(text, true, scored, error)) << error;
  EXPECT_EQ(scored.positions.size(), 2u);
  EXPECT_EQ(scored.unscored, 1);
  ASSERT_TRUE(readTrainFile(text, false, all, error)) << error;
  ASSERT_EQ(all.positions.size(), 3u);
  EXPECT_EQ(all.unscored, 0);
  const PackedPosition& first = all.positions[0];
  EXPECT_EQ(first.result, 2);
  EXPECT_EQ(first.score, 35);
  EXPECT_EQ(first.sideToMove, white);
  EXPECT_EQ(packedFen(all.positions[1]), "r3k3/8/8/8/8/8/8/4K2R b Kq - 0 1");
  EXPECT_EQ(all.positions[2].score, -120);
  EXPECT_EQ(all.positions[2].result, 1);
  // The same records as a record file, with one that cannot be read and a partial one at the end.
  PackedPosition bad = all.positions[0];
  bad.result = 3;
  {
    std::ofstream out(records, std::ios::binary);
    out.write((const char*)all.positions.data(), 2 * sizeof(PackedPosition));
    out.write((const char*)&bad, sizeof bad);
    out.write((const char*)&all.positions[2], sizeof(PackedPosition));
    out.write("\x01\x02\x03\x04\x05", 5);
  }
  TrainSet read;
  ASSERT_TRUE(readTrainFile(records, true, read, error)) << error;
  ASSERT_EQ(read.positions.size(), 3u);
  EXPECT_EQ(std::memcmp(read.positions.data(), all.positions.data(), 3 * sizeof(PackedPosition)), 0);
  EXPECT_EQ(read.refused, 1);
  EXPECT_EQ(read.trailingBytes, 5);
  // A record's side and reserved bytes are never text.
  for (const PackedPosition& r : all.positions) EXPECT_FALSE(looksLikeText((const unsigned char*)&r, sizeof r));
  remove(text.c_str());
  remove(records.c_str());
}

TEST(Train, MalformedTextLinesAreRefusedWithTheirLine) {
  initTestEngine();
  const std::string path = testFilePath("train_", ".txt");
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1 [0.5] 10\nnot a line\n", "line 2: expected"},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1 [0.7] 10\n", "line 1: the result"},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1 [0.5] 1.5\n", "line 1: expected"},
      {"\n\n8/8/8/8/8/8/8/8 w - - 0 1 [1.0] 0\n", "line 3: not a position"},
  };
  for (const Case& c : cases) {
    std::ofstream(path) << c.text;
    TrainSet set;
    std::string error;
    EXPECT_FALSE(readTrainFile(path, true, set, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  TrainSet set;
  std::string error;
  EXPECT_FALSE(readTrainFile(path + ".missing", true, set, error));
  remove(path.c_str());
}

TEST(Train, GradientMatchesFiniteDifferences) {
  // Today's shape and ones with king and output buckets (narrow, for speed;
  // the wider one's rows stored sliced): feature rows of both views in their
  // buckets, biases, both halves of the output weights of the buckets used,
  // and the output biases.
  const TrainSet set = fixtureSet();
  EXPECT_FALSE(featuresSliced(bucketedShape(64)));
  EXPECT_TRUE(featuresSliced(bucketedShape(128)));
  for (const NetworkShape& shape : {plainShape(64), bucketedShape(64), bucketedShape(128)}) {
    const ModelLayout layout = modelLayout(shape);
    const int h = shape.hidden;
    std::unique_ptr<Parameters> weights(new Parameters()), gradient(new Parameters());
    initialParameters(layout, *weights, 11);
    // Biases that put most values inside the clip and a few outside it.
    for (int j = 0; j < h; j++) weights->value[layout.start[featureBiasBlock] + j] = 0.25f + 0.3f * std::sin(0.7f * j);
    for (int b = 0; b < shape.outputBuckets; b++) weights->value[layout.start[outputBiasBlock] + b] = 0.2f - 0.05f * b;
    std::vector<PositionInputs> inputs;
    std::vector<float> targets;
    for (size_t i = 0; i < 6; i++) {
      PositionInputs in;
      ASSERT_TRUE(packedInputs(shape, set.positions[i * 50], in));
      inputs.push_back(in);
      targets.push_back(positionTarget(set.positions[i * 50], 0.5f));
    }
    gradient->value.assign(layout.count, 0.0f);
    for (size_t s = 0; s < inputs.size(); s++)
      addGradient(layout, *weights, inputs[s], targets[s], 1.0f / inputs.size(), *gradient);
    std::vector<double> w(weights->value.begin(), weights->value.end());
    // The float forward pass agrees with the definition.
    for (size_t s = 0; s < inputs.size(); s++) {
      std::vector<PositionInputs> one(1, inputs[s]);
      const double expected = std::sqrt(referenceLoss(layout, w, one, {targets[s]}));
      EXPECT_NEAR(std::fabs(sigmoid(modelOutput(layout, *weights, inputs[s])) - targets[s]), expected, 1e-5);
    }
    std::vector<size_t> sampled;
    int buckets[2] = {-1, -1};
    for (const PositionInputs& in : {inputs[0], inputs[5]}) {
      for (int row : {in.own[0], in.own[in.count - 1], in.other[1], in.other[in.count / 2]})
        for (int j : {3, 30, 47, 63}) sampled.push_back(featureIndex(layout, row, j));
      for (int j : {1, 40, h + 20, h + 63}) sampled.push_back(layout.start[outputWeightBlock] + (size_t)in.bucket * 2 * h + j);
      sampled.push_back(layout.start[outputBiasBlock] + in.bucket);
      buckets[&in == &inputs[0] ? 0 : 1] = in.bucket;
    }
    for (int j : {0, 17, 32, 63}) sampled.push_back(layout.start[featureBiasBlock] + j);
    if (shape.outputBuckets > 1) {
      EXPECT_NE(buckets[0], buckets[1]);
    }
    if (shape.kingBuckets > 1) {
      EXPECT_GE(inputs[0].own[0], nnueInputs);   // a king off its first bucket
    }
    const double step = 1e-5;
    std::vector<double> numeric;
    double largest = 0;
    for (size_t p : sampled) {
      std::vector<double> up = w, down = w;
      up[p] += step;
      down[p] -= step;
      numeric.push_back((referenceLoss(layout, up, inputs, targets) - referenceLoss(layout, down, inputs, targets)) /
                        (2 * step));
      largest = std::max(largest, std::fabs(numeric.back()));
    }
    ASSERT_GT(largest, 1e-4);
    int alive = 0;
    for (size_t i = 0; i < sampled.size(); i++) {
      EXPECT_NEAR(gradient->value[sampled[i]], numeric[i], 1e-3 * std::fabs(numeric[i]) + 1e-5 * largest)
          << shapeName(shape) << " parameter " << sampled[i];
      alive += std::fabs(numeric[i]) > 1e-3 * largest;
    }
    // Most samples have a gradient (not clipped off), so the comparison says something.
    EXPECT_GE(alive, (int)sampled.size() * 2 / 3);
  }
}

// The output in centipawns of the quantised network read as the float model
// (each number divided by its quantum), in double precision.
static double dequantisedScore(const Network& net, const PositionInputs& inputs) {
  const int h = net.shape.hidden;
  double out = net.outputBiases[inputs.bucket] / (double)(nnueQA * nnueQB);
  for (int half = 0; half < 2; half++) {
    const int* rows = half == 0 ? inputs.own : inputs.other;
    for (int j = 0; j < h; j++) {
      double acc = net.featureBiases[j];
      for (int r = 0; r < inputs.count; r++) acc += net.featureWeights[(size_t)rows[r] * h + j];
      const double c = std::min(std::max(acc / nnueQA, 0.0), 1.0);
      out += c * c * net.outputWeights[(size_t)inputs.bucket * 2 * h + half * h + j] / nnueQB;
    }
  }
  return out * nnueScale;
}

TEST(Train, EngineScoresTheExportedNetworkAsTheFloatModel) {
  // A network of each shape in use trained on the fixture, written as a file
  // and read back, then evaluated by the engine's own pass: over the
  // fixture and the perft suite it gives the trainer's numbers read in
  // double precision (but for its truncations), the float model's within
  // the rounding of the weights, and the same score to either colour.
  const TrainSet set = fixtureSet();
  std::vector<std::string> fens;
  for (const PackedPosition& r : set.positions) fens.push_back(packedFen(r));
  for (const PerftCase& c : loadPerftSuite()) fens.push_back(c.fen);
  for (const NetworkShape& shape : {todaysShape(), bucketedShape(nnueHidden)}) {
    TrainState state;
    startTraining(state, shape, 3);
    TrainOptions options;
    options.epochs = 5;
    options.rate = 0.003f;
    options.warmupSteps = 0;
    options.batchSize = 64;
    options.threads = 2;
    trainOn(set, state, options);
    std::unique_ptr<Network> net(new Network()), back(new Network());
    quantiseNetwork(state.layout, *state.weights, *net);
    const std::string bytes = serialiseNetwork(*net);
    std::string reason;
    ASSERT_TRUE(parseNetwork((const unsigned char*)bytes.data(), bytes.size(), *back, reason)) << reason;
    double totalError = 0, largestError = 0, largestScore = 0;
    for (const std::string& fen : fens) {
      ASSERT_TRUE(setUp(fen)) << fen;
      const Position& p = game.board.position;
      PackedMan men[32];
      int count = 0;
      for (Side side = white; side <= black; side++)
        for (int type = pawn; type <= king; type++)
          for (Bitboard b = pieceSet(p, side, type); b; b &= b - 1) men[count++] = PackedMan{side, type, firstSquare(b)};
      PositionInputs inputs;
      positionInputs(shape, men, count, p.sideToMove, inputs);
      const int score = networkEvaluation(*back, p);
      EXPECT_NEAR(score, dequantisedScore(*back, inputs), 1.5) << fen;
      const double floatScore = modelOutput(state.layout, *state.weights, inputs) * nnueScale;
      totalError += std::fabs(score - floatScore);
      largestError = std::max(largestError, std::fabs(score - floatScore));
      largestScore = std::max(largestScore, std::fabs(floatScore));
      ASSERT_TRUE(setUp(mirrorFen(fen))) << fen;
      EXPECT_EQ(networkEvaluation(*back, game.board.position), score) << fen;
    }
    // The network learnt something, so that the agreement is not that of two near-zero outputs.
    EXPECT_GT(largestScore, 400) << shapeName(shape);
    EXPECT_LT(totalError / fens.size(), 3.0) << shapeName(shape);
    EXPECT_LT(largestError, 15.0) << shapeName(shape);
  }
}

TEST(Train, ThreadsShareTheValuesAndStepOnlyTheRowsTouched) {
  // Three steps of the whole fixture on one thread, on three in one group
  // (each thread some values of every row), on four in two groups of two
  // (each group half the positions) and on three alone: the same weights but
  // for the order of the sums. A row that no position holds (a pawn on the last rank) keeps
  // its starting weights and no moments; the rows of a position move.
  const TrainSet set = fixtureSet();
  const NetworkShape shape = bucketedShape(128);
  TrainOptions options;
  options.epochs = 3;
  options.rate = 0.003f;
  options.warmupSteps = 0;
  options.batchSize = (int)set.positions.size();
  std::vector<std::unique_ptr<TrainState>> runs;
  for (const auto& [threads, groups] : {std::pair<int, int>{1, 1}, {3, 1}, {4, 2}, {3, 3}}) {
    runs.emplace_back(new TrainState());
    startTraining(*runs.back(), shape, 8);
    options.threads = threads;
    options.groups = groups;
    trainOn(set, *runs.back(), options);
  }
  const TrainState& one = *runs[0];
  for (size_t r = 1; r < runs.size(); r++) {
    double largest = 0;
    for (size_t i = 0; i < one.layout.count; i++)
      largest = std::max(largest, (double)std::fabs(one.weights->value[i] - runs[r]->weights->value[i]));
    EXPECT_LT(largest, 1e-5) << "run " << r;
  }
  std::unique_ptr<Parameters> start(new Parameters());
  initialParameters(one.layout, *start, 8);
  const int h = shape.hidden;
  auto rowUntouched = [&](const TrainState& s, int row) {
    for (int j = 0; j < h; j++) {
      const size_t i = featureIndex(one.layout, row, j);
      if (s.weights->value[i] != start->value[i] || s.moment2->value[i] != 0) return false;
    }
    return true;
  };
  // A white pawn (own, from white's view) on the eighth rank, in bucket 0.
  const int pawnOnLastRank = nnueFeature(KingView{0, 0}, white, white, pawn, 60);
  PositionInputs in;
  ASSERT_TRUE(packedInputs(shape, set.positions[0], in));
  for (const auto& run : runs) {
    EXPECT_TRUE(rowUntouched(*run, pawnOnLastRank));
    EXPECT_FALSE(rowUntouched(*run, in.own[0]));
    EXPECT_FALSE(rowUntouched(*run, in.other[in.count - 1]));
  }
}

TEST(Train, StepsKeepEveryParameterWithinItsBound) {
  const TrainSet set = fixtureSet();
  TrainState state;
  startTraining(state, todaysShape(), 4);
  TrainOptions options;
  options.epochs = 4;
  options.rate = 0.5f;
  options.warmupSteps = 0;
  options.batchSize = 16;
  trainOn(set, state, options);
  int atBound = 0;
  for (size_t i = 0; i < state.layout.count; i++) {
    ASSERT_LE(std::fabs(state.weights->value[i]), paramBound) << i;
    atBound += std::fabs(state.weights->value[i]) == paramBound;
  }
  EXPECT_GT(atBound, 0);
}

TEST(Train, ShortRunLowersTheLoss) {
  const TrainSet set = fixtureSet();
  TrainState state;
  startTraining(state, todaysShape(), 5);
  DataSplit split;
  splitData((long)set.positions.size(), 0.2, 1, state.seed, split);
  ASSERT_GE(split.heldOut.size(), 40u);
  ASSERT_GE(split.training.size(), 220u);
  TrainOptions options;
  options.epochs = 12;
  options.rate = 0.005f;
  options.batchSize = 32;
  options.threads = 3;
  options.warmupSteps = 0;
  const double heldOutBefore = meanLoss(set, split.heldOut, state.layout, *state.weights, options.lambda, 1);
  const double trainingBefore = meanLoss(set, split.training, state.layout, *state.weights, options.lambda, 2);
  std::vector<EpochReport> reports;
  trainNetwork(set, split, options, state, [&](const EpochReport& r) {
    reports.push_back(r);
    return true;
  });
  ASSERT_EQ(reports.size(), 12u);
  EXPECT_EQ(state.epoch, 12);
  EXPECT_LT(reports.back().trainLoss, 0.6 * trainingBefore);
  EXPECT_LT(reports.back().heldOutLoss, heldOutBefore);
  EXPECT_NEAR(reports.back().heldOutLoss, meanLoss(set, split.heldOut, state.layout, *state.weights, options.lambda, 2),
              1e-9);
  // The rate falls over the run.
  EXPECT_FLOAT_EQ((float)reports[0].rate, options.rate);
  EXPECT_LT(reports.back().rate, reports[0].rate / 10);
}

TEST(Train, ResumedRunEqualsTheUnbrokenRun) {
  const TrainSet set = fixtureSet();
  DataSplit split;
  splitData((long)set.positions.size(), 0.1, 1, 6, split);
  TrainOptions options;
  options.epochs = 3;
  options.batchSize = 50;
  options.threads = 2;
  TrainState whole, broken, resumed;
  startTraining(whole, bucketedShape(64), 6);
  trainNetwork(set, split, options, whole, [](const EpochReport&) { return true; });
  // The same run stopped after its first epoch, then resumed from its checkpoint.
  startTraining(broken, bucketedShape(64), 6);
  trainNetwork(set, split, options, broken, [](const EpochReport& r) { return r.epoch < 1; });
  ASSERT_EQ(broken.epoch, 1);
  std::string reason;
  ASSERT_TRUE(parseCheckpoint(checkpointBytes(broken), resumed, reason)) << reason;
  EXPECT_EQ(resumed.step, broken.step);
  EXPECT_EQ(resumed.seed, 6u);
  std::vector<int> epochs;
  trainNetwork(set, split, options, resumed, [&](const EpochReport& r) {
    epochs.push_back(r.epoch);
    return true;
  });
  EXPECT_EQ(epochs, std::vector<int>({2, 3}));
  EXPECT_TRUE(checkpointBytes(resumed) == checkpointBytes(whole));
}

TEST(Train, ProgramWritesTheNetworkAndResumes) {
  const std::string data = fixturePath("train_positions.txt"), out = testFilePath("train_", ".nn");
  const std::string checkpoint = out + ".ckpt";
  ToolRun r = runTool(KALVO_TRAIN_TOOL, {"--data", data, "--out", out, "--epochs", "2", "--threads", "2", "--seed",
                                         "5", "--batch", "100", "--lambda", "0.3", "--king-buckets", "4",
                                         "--output-buckets", "8", "--hidden", "64"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("network (768x4 -> 64)x2 -> 8 mirrored"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("positions 334"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("epoch 2/2"), std::string::npos) << r.out;
  const std::string network = fileBytes(out);
  std::unique_ptr<Network> net(new Network());
  std::string reason;
  EXPECT_TRUE(parseNetwork((const unsigned char*)network.data(), network.size(), *net, reason)) << reason;
  TrainState state;
  ASSERT_TRUE(parseCheckpoint(fileBytes(checkpoint), state, reason)) << reason;
  EXPECT_EQ(state.epoch, 2);
  EXPECT_EQ(state.seed, 5u);
  // The network written is the checkpoint's weights, quantised.
  std::unique_ptr<Network> fromCheckpoint(new Network());
  quantiseNetwork(state.layout, *state.weights, *fromCheckpoint);
  EXPECT_TRUE(serialiseNetwork(*fromCheckpoint) == network);
  // Two more epochs from the checkpoint, with its seed.
  r = runTool(KALVO_TRAIN_TOOL, {"--data", data, "--out", out, "--epochs", "4", "--resume", checkpoint});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("resumed from " + checkpoint + " after epoch 2 (seed 5)"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("epoch 2/4"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("epoch 4/4"), std::string::npos) << r.out;
  ASSERT_TRUE(parseCheckpoint(fileBytes(checkpoint), state, reason)) << reason;
  EXPECT_EQ(state.epoch, 4);
  // Refusals: another shape or seed than the checkpoint's, a damaged checkpoint, a missing flag, a shape
  // that cannot be.
  r = runTool(KALVO_TRAIN_TOOL, {"--data", data, "--out", out, "--epochs", "5", "--resume", checkpoint, "--hidden", "128"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("trains (768x4 -> 64)x2 -> 8 mirrored, not"), std::string::npos) << r.err;
  r = runTool(KALVO_TRAIN_TOOL, {"--data", data, "--out", out, "--epochs", "1", "--king-buckets", "3"});
  EXPECT_EQ(r.code, 2);
  r = runTool(KALVO_TRAIN_TOOL, {"--data", data, "--out", out, "--epochs", "1", "--hidden", "100"});
  EXPECT_EQ(r.code, 2);
  r = runTool(KALVO_TRAIN_TOOL, {"--data", data, "--out", out, "--epochs", "5", "--resume", checkpoint, "--seed", "6"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("seed 5"), std::string::npos) << r.err;
  std::string damaged = fileBytes(checkpoint);
  damaged[damaged.size() / 2] ^= 1;
  std::ofstream(out + ".bad", std::ios::binary) << damaged;
  r = runTool(KALVO_TRAIN_TOOL, {"--data", data, "--out", out, "--epochs", "5", "--resume", out + ".bad"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("checksum mismatch"), std::string::npos) << r.err;
  r = runTool(KALVO_TRAIN_TOOL, {"--data", data, "--out", out});
  EXPECT_EQ(r.code, 2);
  // No epoch: the starting network of today's shape (of the engine's width), which the engine reads.
  r = runTool(KALVO_TRAIN_TOOL,
              {"--data", data, "--out", out, "--epochs", "0", "--unmirrored", "--hidden", std::to_string(nnueHidden)});
  ASSERT_EQ(r.code, 0) << r.err;
  std::string why;
  EngineStateGuard guard;
  EXPECT_TRUE(loadNetworkFile(out, why)) << why;
  for (const std::string& p : {out, checkpoint, out + ".bad"}) remove(p.c_str());
}
