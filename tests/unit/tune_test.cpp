// The tuner: reading labelled positions, fitting, and the weight source it
// writes; the last also through the kalvo-tune program.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "eval/trace.h"
#include "eval_test_support.h"
#include "test_support.h"
#include "tune/dataset.h"
#include "tune/fit.h"
#include "tune/weightsource.h"

static std::string fixturePath(const std::string& name) { return std::string(KALVO_FIXTURES_DIR) + "/" + name; }

TEST(Tune, WeightSourceOfTheCompiledWeightsIsTheEnginesOwn) {
  std::ostringstream out;
  writeWeightSource(out, evalWeights);
  EXPECT_EQ(out.str(), fileBytes(std::string(KALVO_SOURCE_DIR) + "/src/eval/weights.cpp"));
}

TEST(Tune, BadDataIsRefusedWithItsLine) {
  initTestEngine();
  const std::string path = testFilePath("tune_", ".txt");
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1 [0.5]\n\nnot a line\n", "line 3: expected"},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1 [0.7]\n", "line 1: the result must be"},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1 [0.5] 12\n4k3/8/8/8/8/8/4P3/4K3 w - - 0 1 [0.5] +x\n", "line 2: expected"},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 [1.0]\n8/8/8/8/8/8/8/8 w - - 0 1 [1.0]\n", "line 2: not a position"},
  };
  for (const Case& c : cases) {
    std::ofstream(path) << c.text;
    TuneData data;
    std::string error;
    EXPECT_FALSE(readTuneData(path, data, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  TuneData data;
  std::string error;
  EXPECT_FALSE(readTuneData(path + ".missing", data, error));
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
  remove(path.c_str());
}

TEST(Tune, LabelsBlendTheResultWithTheSearchScore) {
  initTestEngine();
  TuneData data;
  std::string error;
  for (const char* line : {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1 [1.0] -200", "4k3/4p3/8/8/8/8/8/4K3 b - - 0 1 [0.0]",
                           "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1 [0.5] 300"})
    ASSERT_TRUE(addTuneLine(line, data, error)) << error;
  ASSERT_EQ(data.entries.size(), 3u);
  EXPECT_TRUE(data.entries[0].searched);
  EXPECT_EQ(data.entries[0].searchScore, -200);
  EXPECT_FALSE(data.entries[1].searched);
  const double k = 1.2;
  blendTargets(data, 0.25, k);
  EXPECT_NEAR(data.entries[0].target, 0.25 * 1.0 + 0.75 * expectedResult(-200, k), 1e-6);
  EXPECT_EQ(data.entries[1].target, 0.0f);
  EXPECT_NEAR(data.entries[2].target, 0.25 * 0.5 + 0.75 * expectedResult(300, k), 1e-6);
  blendTargets(data, 1, k);
  EXPECT_EQ(data.entries[0].target, 1.0f);
}

TEST(Tune, FitLowersTheErrorAndKeepsTheColourSymmetry) {
  initTestEngine();
  TuneData data;
  std::string error;
  ASSERT_TRUE(readTuneData(fixturePath("tune_positions.txt"), data, error)) << error;
  ASSERT_GE(data.entries.size(), 200u);
  FitWeights weights = compiledWeights();
  // The fit's own arithmetic agrees with the engine's integers up to rounding.
  for (const TuneEntry& e : data.entries) ASSERT_NEAR(entryScore(data, e, weights), e.score, 2.0);
  const double k = fitScaling(data, weights, 2);
  EXPECT_GT(k, 0.05);
  EXPECT_LT(k, 9.9);
  const double before = meanError(data, weights, k, 2);
  FitOptions options;
  options.epochs = 20;
  options.batchSize = 64;
  options.rate = 2.0;
  std::vector<double> errors;
  fitWeights(data, weights, k, options, [&](int, double e) { errors.push_back(e); });
  ASSERT_EQ(errors.size(), 20u);
  EXPECT_LT(errors.back(), before * 0.98);

  // The fitted weights score a position and its mirror alike for the other colour.
  const std::vector<ScorePair> fitted = roundedWeights(weights);
  std::ifstream in(fixturePath("tune_positions.txt"));
  std::string line;
  int checked = 0;
  while (std::getline(in, line) && checked < 100) {
    const std::string fen = line.substr(0, line.rfind('['));
    ASSERT_TRUE(setUp(fen)) << fen;
    EvalTrace t, m;
    traceEvaluation(game.board, game.board.position.sideToMove, 1, t);
    ASSERT_TRUE(setUp(mirrorFen(fen))) << fen;
    traceEvaluation(game.board, game.board.position.sideToMove, 1, m);
    EXPECT_EQ(traceScore(m, fitted.data()), -traceScore(t, fitted.data())) << fen;
    checked++;
  }
  EXPECT_EQ(checked, 100);
}

TEST(Tune, HoldKeepsTheWeightsNearTheirStart) {
  initTestEngine();
  TuneData data;
  std::string error;
  ASSERT_TRUE(readTuneData(fixturePath("tune_positions.txt"), data, error)) << error;
  const FitWeights start = compiledWeights();
  const double k = fitScaling(data, start, 2);
  // The distance of a fit from the start, and its error, for a given hold.
  auto fitWith = [&](double hold, double& fitError) {
    FitWeights w = start;
    FitOptions options;
    options.epochs = 10;
    options.batchSize = 64;
    options.rate = 2.0;
    options.hold = hold;
    fitWeights(data, w, k, options, nullptr);
    fitError = meanError(data, w, k, 2);
    double moved = 0;
    for (size_t i = 0; i < w.size(); i++) moved += std::fabs(w[i] - start[i]);
    return moved;
  };
  double freeError = 0, heldError = 0;
  const double freeMoved = fitWith(0, freeError), heldMoved = fitWith(1e-3, heldError);
  EXPECT_GT(freeMoved, 0);
  EXPECT_LT(heldMoved, freeMoved / 4);
  EXPECT_LT(freeError, heldError);
}

TEST(Tune, KeptWeightsStayAsCompiled) {
  initTestEngine();
  TuneData data;
  std::string error;
  ASSERT_TRUE(readTuneData(fixturePath("tune_positions.txt"), data, error)) << error;
  const FitWeights start = compiledWeights();
  FitWeights w = start;
  FitOptions options;
  options.epochs = 5;
  options.batchSize = 64;
  options.rate = 2.0;
  options.hold = 0;
  ASSERT_TRUE(readKeptWeights("mobility,pawnTable,material", options.kept, error)) << error;
  fitWeights(data, w, fitScaling(data, start, 2), options, nullptr);
  int moved = 0;
  for (int i = 0; i < weightCount; i++) {
    const bool same = w[2 * i] == start[2 * i] && w[2 * i + 1] == start[2 * i + 1];
    if (options.kept[i])
      EXPECT_TRUE(same) << i;
    else
      moved += !same;
  }
  EXPECT_TRUE(options.kept[wRookMobility] && options.kept[wPawnTable + 63] && options.kept[wQueenValue]);
  EXPECT_FALSE(options.kept[wBishopPair]);
  EXPECT_GT(moved, 50);
}

TEST(Tune, ProgramWritesTheWeightsOrSaysWhyNot) {
  const std::string out = testFilePath("tune_", ".cpp");
  ToolRun r = runTool(KALVO_TUNE_TOOL, {"--data", fixturePath("tune_positions.txt"), "--out", out, "--epochs", "2"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("epoch 2 error"), std::string::npos) << r.out;
  const std::string source = fileBytes(out);
  EXPECT_EQ(source.rfind("// The evaluation's numbers, written by kalvo-tune", 0), 0u);
  EXPECT_NE(source.find("const int hardToWinScale = 16;"), std::string::npos);
  remove(out.c_str());

  r = runTool(KALVO_TUNE_TOOL, {"--data", fixturePath("missing.txt"), "--out", out});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
  r = runTool(KALVO_TUNE_TOOL, {"--data", fixturePath("tune_positions.txt"), "--out", "/nonexistent/folder/w.cpp"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
  r = runTool(KALVO_TUNE_TOOL, {"--data", fixturePath("tune_positions.txt"), "--epochs", "0", "--out", out});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("bad value for --epochs"), std::string::npos) << r.err;
  r = runTool(KALVO_TUNE_TOOL, {"--data", fixturePath("tune_positions.txt"), "--hold", "-1", "--out", out});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("bad value for --hold"), std::string::npos) << r.err;
  r = runTool(KALVO_TUNE_TOOL, {"--data", fixturePath("tune_positions.txt"), "--keep", "material,rookMobilty",
                                "--out", out});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("bad value for --keep: no weights named \"rookMobilty\""), std::string::npos) << r.err;
  r = runTool(KALVO_TUNE_TOOL, {"--data", fixturePath("tune_positions.txt"), "--lambda", "1.5", "--out", out});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("bad value for --lambda"), std::string::npos) << r.err;
  remove(out.c_str());
}
