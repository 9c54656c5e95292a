// The win/draw/loss model: its chances as the lines show them, and its fit.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "search/wdl.h"
#include "test_support.h"
#include "wdlfit/fit.h"

TEST(Wdl, ChancesSumToAThousandAndMoveWithTheScore) {
  for (int material : {0, 9, 17, 40, 78, 100}) {
    WinDrawLoss previous = winDrawLoss(engineWdlModel, -5000, material);
    EXPECT_EQ(previous.loss, 1000);
    for (int score = -5000; score <= 5000; score += 7) {
      const WinDrawLoss w = winDrawLoss(engineWdlModel, score, material);
      ASSERT_EQ(w.win + w.draw + w.loss, 1000) << score << " " << material;
      ASSERT_GE(w.draw, 0);
      ASSERT_GE(w.win, previous.win) << score << " " << material;
      ASSERT_LE(w.loss, previous.loss) << score << " " << material;
      const WinDrawLoss mirrored = winDrawLoss(engineWdlModel, -score, material);
      ASSERT_EQ(w.win, mirrored.loss);
      previous = w;
    }
    EXPECT_EQ(previous.win, 1000);
  }
  // A queen up with nothing else on the board is a win.
  EXPECT_GT(winDrawLoss(engineWdlModel, 900, 9).win, 900);
  const WinDrawLoss level = winDrawLoss(engineWdlModel, 0, 78);
  EXPECT_EQ(level.win, level.loss);
}

// Counts drawn exactly from a known model are fitted back to it.
TEST(Wdl, FitFindsTheModelTheGamesCameFrom) {
  const WdlModel truth = {{-300, 900, -900, 400}, {-100, 200, -50, 110}};
  WdlCounts counts;
  for (int m = 12; m <= 70; m++) {
    double centre, width;
    wdlCurve(truth, m, centre, width);
    for (int s = -wdlScoreLimit; s <= wdlScoreLimit; s += wdlScoreStep) {
      const double win = 1 / (1 + std::exp(-(s - centre) / width)), loss = 1 / (1 + std::exp(-(-s - centre) / width));
      const long n = 400;
      const long won = std::lround(n * win), lost = std::lround(n * loss);
      for (long i = 0; i < won; i++) countWdlPosition(counts, m, s, 2);
      for (long i = 0; i < lost; i++) countWdlPosition(counts, m, s, 0);
      for (long i = 0; i < n - won - lost; i++) countWdlPosition(counts, m, s, 1);
    }
  }
  countWdlPosition(counts, 30, 1500, 2);
  EXPECT_EQ(counts.leftOut, 1);
  const WdlFit fit = fitWdlModel(counts);
  ASSERT_EQ(fit.materials.size(), 59u);
  for (int m = 12; m <= 70; m += 6) {
    double centre, width, fittedCentre, fittedWidth;
    wdlCurve(truth, m, centre, width);
    wdlCurve(fit.model, m, fittedCentre, fittedWidth);
    EXPECT_NEAR(fittedCentre, centre, 2.0) << m;
    EXPECT_NEAR(fittedWidth, width, 2.0) << m;
  }
}

TEST(Wdl, LinesShowTheChancesOnlyWhenAsked) {
  const std::string fen = "position fen 4k3/8/8/8/8/8/8/3QK3 w - - 0 1";
  std::string out = engineMove(fen, "go depth 4");
  EXPECT_EQ(out.find(" wdl "), std::string::npos) << out;
  runCommand("setoption name UCI_ShowWDL value true");
  out = playMove(fen, "go depth 4");
  const std::regex field(" score (cp|mate) -?\\d+ wdl (\\d+) (\\d+) (\\d+) ");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, field)) << out;
  EXPECT_EQ(std::stoi(m[2]) + std::stoi(m[3]) + std::stoi(m[4]), 1000);
  EXPECT_GT(std::stoi(m[2]), 900);
  runCommand("setoption name UCI_ShowWDL value false");
}
