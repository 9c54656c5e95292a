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

// The same position seen from the other side: ranks mirrored, colours and the side to move swapped.
static Side flipped(const PackedMan* men, int count, Side sideToMove, PackedMan* out) {
  for (int i = 0; i < count; i++) out[i] = PackedMan{men[i].side ^ 1, men[i].type, men[i].square ^ 56};
  return sideToMove ^ 1;
}

// The mean squared error of the float model over positions, in double
// precision and written from the model's definition.
static double referenceLoss(const std::vector<double>& w, const std::vector<PositionInputs>& inputs,
                            const std::vector<float>& targets) {
  double total = 0;
  for (size_t s = 0; s < inputs.size(); s++) {
    double out = w[paramOutputBias];
    for (int half = 0; half < 2; half++) {
      const int* rows = half == 0 ? inputs[s].own : inputs[s].other;
      for (int j = 0; j < nnueHidden; j++) {
        double acc = w[paramFeatureBiases + j];
        for (int r = 0; r < inputs[s].count; r++) acc += w[paramFeatureWeights + rows[r] * nnueHidden + j];
        const double c = std::min(std::max(acc, 0.0), 1.0);
        out += c * c * w[paramOutputWeights + half * nnueHidden + j];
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
  const TrainSet set = fixtureSet();
  std::unique_ptr<Parameters> weights(new Parameters()), gradient(new Parameters());
  initialParameters(*weights, 11);
  // Biases that put most values inside the clip and a few outside it.
  for (int j = 0; j < nnueHidden; j++) weights->value[paramFeatureBiases + j] = 0.25f + 0.3f * std::sin(0.7f * j);
  weights->value[paramOutputBias] = 0.2f;
  std::vector<PositionInputs> inputs;
  std::vector<float> targets;
  for (size_t i = 0; i < 6; i++) {
    PositionInputs in;
    ASSERT_TRUE(packedInputs(set.positions[i * 50], in));
    inputs.push_back(in);
    targets.push_back(positionTarget(set.positions[i * 50], 0.5f));
  }
  std::fill(gradient->value, gradient->value + paramCount, 0.0f);
  for (size_t s = 0; s < inputs.size(); s++)
    addGradient(*weights, inputs[s], targets[s], 1.0f / inputs.size(), *gradient);
  std::vector<double> w(weights->value, weights->value + paramCount);
  // The float forward pass agrees with the definition.
  for (size_t s = 0; s < inputs.size(); s++) {
    std::vector<PositionInputs> one(1, inputs[s]);
    const double expected = std::sqrt(referenceLoss(w, one, {targets[s]}));
    EXPECT_NEAR(std::fabs(sigmoid(networkOutput(*weights, inputs[s])) - targets[s]), expected, 1e-5);
  }
  // Weights of every kind: feature rows of both views, biases, both halves of the output weights.
  std::vector<int> sampled;
  const PositionInputs& in = inputs[0];
  for (int row : {in.own[0], in.own[in.count - 1], in.other[1], in.other[in.count / 2]})
    for (int j : {3, 64, 130, 201, 250}) sampled.push_back(paramFeatureWeights + row * nnueHidden + j);
  for (int j : {0, 77, 128, 255}) sampled.push_back(paramFeatureBiases + j);
  for (int j : {1, 100, nnueHidden + 50, nnueHidden + 200}) sampled.push_back(paramOutputWeights + j);
  sampled.push_back(paramOutputBias);
  const double step = 1e-5;
  std::vector<double> numeric;
  double largest = 0;
  for (int p : sampled) {
    std::vector<double> up = w, down = w;
    up[p] += step;
    down[p] -= step;
    numeric.push_back((referenceLoss(up, inputs, targets) - referenceLoss(down, inputs, targets)) / (2 * step));
    largest = std::max(largest, std::fabs(numeric.back()));
  }
  ASSERT_GT(largest, 1e-4);
  int alive = 0;
  for (size_t i = 0; i < sampled.size(); i++) {
    EXPECT_NEAR(gradient->value[sampled[i]], numeric[i], 1e-3 * std::fabs(numeric[i]) + 1e-5 * largest)
        << "parameter " << sampled[i];
    alive += std::fabs(numeric[i]) > 1e-3 * largest;
  }
  // Most samples have a gradient (not clipped off), so the comparison says something.
  EXPECT_GE(alive, (int)sampled.size() * 2 / 3);
}

// The output in centipawns of the quantised network read as the float model
// (each number divided by its scale), in double precision.
static double dequantisedScore(const Network& net, const PositionInputs& inputs) {
  double out = net.outputBiases[0] / (double)(nnueQA * nnueQB);
  for (int half = 0; half < 2; half++) {
    const int* rows = half == 0 ? inputs.own : inputs.other;
    for (int j = 0; j < nnueHidden; j++) {
      double acc = net.featureBiases[j];
      for (int r = 0; r < inputs.count; r++) acc += net.featureWeights[rows[r] * nnueHidden + j];
      const double c = std::min(std::max(acc / nnueQA, 0.0), 1.0);
      out += c * c * net.outputWeights[half * nnueHidden + j] / nnueQB;
    }
  }
  return out * nnueScale;
}

TEST(Train, ExportedNetworkScoresAsTheFloatModel) {
  const TrainSet set = fixtureSet();
  TrainState state;
  startTraining(state, 3);
  TrainOptions options;
  options.epochs = 5;
  options.rate = 0.003f;
  options.batchSize = 64;
  options.threads = 2;
  trainOn(set, state, options);
  std::unique_ptr<Network> net(new Network()), back(new Network());
  quantiseNetwork(*state.weights, *net);
  const std::string bytes = serialiseNetwork(*net);
  std::string reason;
  ASSERT_TRUE(parseNetwork((const unsigned char*)bytes.data(), bytes.size(), *back, reason)) << reason;
  double totalError = 0, largestError = 0, largestScore = 0;
  for (const PackedPosition& r : set.positions) {
    PackedMan men[32], mirror[32];
    const int count = unpackMen(r, men);
    ASSERT_GT(count, 0);
    PositionInputs inputs;
    positionInputs(men, count, r.sideToMove, inputs);
    const int score = quantisedEvaluation(*back, men, count, r.sideToMove);
    // The integer arithmetic loses only its truncations against the same numbers in double.
    EXPECT_NEAR(score, dequantisedScore(*back, inputs), 1.5) << packedFen(r);
    // Against the float model: the error of rounding the weights.
    const double floatScore = networkOutput(*state.weights, inputs) * nnueScale;
    totalError += std::fabs(score - floatScore);
    largestError = std::max(largestError, std::fabs(score - floatScore));
    largestScore = std::max(largestScore, std::fabs(floatScore));
    const Side other = flipped(men, count, r.sideToMove, mirror);
    EXPECT_EQ(quantisedEvaluation(*back, mirror, count, other), score) << packedFen(r);
  }
  // The network learnt something, so that the agreement is not that of two near-zero outputs.
  EXPECT_GT(largestScore, 400);
  EXPECT_LT(totalError / set.positions.size(), 3.0);
  EXPECT_LT(largestError, 15.0);
}

TEST(Train, EngineScoresAsTheTrainersQuantisedPass) {
  // A network trained on the fixture, then read by the engine: the engine's
  // own inputs and integer arithmetic give the trainer's numbers exactly,
  // over the fixture and the positions of the perft suite.
  const TrainSet set = fixtureSet();
  TrainState state;
  startTraining(state, 5);
  TrainOptions options;
  options.epochs = 4;
  options.rate = 0.003f;
  options.batchSize = 64;
  trainOn(set, state, options);
  std::unique_ptr<Network> net(new Network());
  quantiseNetwork(*state.weights, *net);
  std::vector<std::string> fens;
  for (const PackedPosition& r : set.positions) fens.push_back(packedFen(r));
  for (const PerftCase& c : loadPerftSuite()) fens.push_back(c.fen);
  int largest = 0;
  for (const std::string& fen : fens) {
    ASSERT_TRUE(setUp(fen)) << fen;
    const Position& p = game.board.position;
    PackedMan men[32];
    int count = 0;
    for (Side side = white; side <= black; side++)
      for (int type = pawn; type <= king; type++)
        for (Bitboard b = pieceSet(p, side, type); b; b &= b - 1) men[count++] = PackedMan{side, type, firstSquare(b)};
    const int score = networkEvaluation(*net, p);
    ASSERT_EQ(score, quantisedEvaluation(*net, men, count, p.sideToMove)) << fen;
    largest = std::max(largest, std::abs(score));
  }
  EXPECT_GT(largest, 300);
}

TEST(Train, StepsKeepEveryParameterWithinItsBound) {
  const TrainSet set = fixtureSet();
  TrainState state;
  startTraining(state, 4);
  TrainOptions options;
  options.epochs = 4;
  options.rate = 0.5f;
  options.batchSize = 16;
  trainOn(set, state, options);
  int atBound = 0;
  for (int i = 0; i < paramCount; i++) {
    ASSERT_LE(std::fabs(state.weights->value[i]), paramBound) << i;
    atBound += std::fabs(state.weights->value[i]) == paramBound;
  }
  EXPECT_GT(atBound, 0);
}

TEST(Train, ShortRunLowersTheLoss) {
  const TrainSet set = fixtureSet();
  TrainState state;
  startTraining(state, 5);
  DataSplit split;
  splitData((long)set.positions.size(), 0.2, 1, state.seed, split);
  ASSERT_GE(split.heldOut.size(), 40u);
  ASSERT_GE(split.training.size(), 220u);
  TrainOptions options;
  options.epochs = 12;
  options.rate = 0.005f;
  options.batchSize = 32;
  options.threads = 3;
  const double heldOutBefore = meanLoss(set, split.heldOut, *state.weights, options.lambda, 1);
  const double trainingBefore = meanLoss(set, split.training, *state.weights, options.lambda, 2);
  std::vector<EpochReport> reports;
  trainNetwork(set, split, options, state, [&](const EpochReport& r) {
    reports.push_back(r);
    return true;
  });
  ASSERT_EQ(reports.size(), 12u);
  EXPECT_EQ(state.epoch, 12);
  EXPECT_LT(reports.back().trainLoss, 0.6 * trainingBefore);
  EXPECT_LT(reports.back().heldOutLoss, heldOutBefore);
  EXPECT_NEAR(reports.back().heldOutLoss, meanLoss(set, split.heldOut, *state.weights, options.lambda, 2), 1e-9);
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
  startTraining(whole, 6);
  trainNetwork(set, split, options, whole, [](const EpochReport&) { return true; });
  // The same run stopped after its first epoch, then resumed from its checkpoint.
  startTraining(broken, 6);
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
                                         "5", "--batch", "100", "--lambda", "0.3"});
  ASSERT_EQ(r.code, 0) << r.err;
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
  quantiseNetwork(*state.weights, *fromCheckpoint);
  EXPECT_TRUE(serialiseNetwork(*fromCheckpoint) == network);
  // Two more epochs from the checkpoint, with its seed.
  r = runTool(KALVO_TRAIN_TOOL, {"--data", data, "--out", out, "--epochs", "4", "--resume", checkpoint});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("resumed from " + checkpoint + " after epoch 2 (seed 5)"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("epoch 2/4"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("epoch 4/4"), std::string::npos) << r.out;
  ASSERT_TRUE(parseCheckpoint(fileBytes(checkpoint), state, reason)) << reason;
  EXPECT_EQ(state.epoch, 4);
  // Refusals: another seed than the checkpoint's, a damaged checkpoint, a missing flag.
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
  for (const std::string& p : {out, checkpoint, out + ".bad"}) remove(p.c_str());
}
