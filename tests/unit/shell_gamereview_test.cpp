// The game review's formulas: the marks of lila's own annotated game, the
// mates that appear and are lost, the centipawn loss, and the accuracy
// against an independent computation of lichess's steps.
#include <gtest/gtest.h>

#include <vector>

#include "shell/gamereview.h"

static WhiteScore cp(int centipawns) { return {false, centipawns, 0}; }
// A mate in moves moves, white's when moves is positive.
static WhiteScore mateIn(int moves) {
  return {true, moves >= 0 ? mateCentipawns : -mateCentipawns, moves >= 0 ? moves : -moves};
}

TEST(GameReview, MarksFollowTheDropOfWinningChances) {
  struct MarkCase {
    WhiteScore before, after;
    Side mover;
    MoveMark mark;
  };
  const MarkCase cases[] = {
      // Moves of the game in lila's annotator test, with the marks lichess gave.
      {cp(-41), cp(14), black, inaccuracy},   // 14... Qd8?!
      {cp(80), cp(0), white, inaccuracy},     // 18. Qf2?!
      {cp(-32), cp(94), black, mistake},      // 33... Nc7?
      {cp(165), cp(321), black, mistake},     // 37... Rd8?
      {cp(86), cp(337), black, blunder},      // 35... Re7??
      {cp(35), cp(-399), white, blunder},     // 44. Bxc5??
      {cp(73), cp(70), black, noMark},        // 16... Bxd6
      {cp(67), cp(95), black, noMark},        // 19... a5
      {cp(337), cp(139), white, blunder},     // 36. Be3??
      // Far ahead, the chances hardly move; a gain is never a mark.
      {cp(2000), cp(900), white, noMark},
      {cp(-300), cp(300), white, noMark},
      // A mate against the mover appears: by the score before it.
      {cp(-1200), mateIn(-5), white, inaccuracy},
      {cp(-800), mateIn(-5), white, mistake},
      {cp(-100), mateIn(-5), white, blunder},
      {cp(100), mateIn(5), black, blunder},
      // The mover's mate is lost: by the score after it.
      {mateIn(3), cp(1500), white, inaccuracy},
      {mateIn(3), cp(800), white, mistake},
      {mateIn(3), cp(200), white, blunder},
      {mateIn(3), mateIn(-4), white, blunder},
      {mateIn(-3), cp(-200), black, blunder},
      // A mate that grows longer, one delivered, one against the mover still: no mark.
      {mateIn(2), mateIn(6), white, noMark},
      {mateIn(1), mateIn(0), white, noMark},
      {mateIn(-2), mateIn(-1), white, noMark},
      {cp(50), mateIn(0), white, noMark},
  };
  for (const MarkCase& c : cases)
    EXPECT_EQ(judgeMove(c.before, c.after, c.mover), c.mark)
        << scoreWords(c.before) << " -> " << scoreWords(c.after) << " by " << (c.mover == white ? "white" : "black");
  // The comment names a mate's change as lichess does, other marks by their names.
  EXPECT_EQ(markVerdict(cp(-800), mateIn(-5), white, mistake), "Checkmate is now unavoidable");
  EXPECT_EQ(markVerdict(cp(100), mateIn(5), black, blunder), "Checkmate is now unavoidable");
  EXPECT_EQ(markVerdict(mateIn(3), cp(1500), white, inaccuracy), "Lost forced checkmate sequence");
  EXPECT_EQ(markVerdict(mateIn(-3), cp(-200), black, blunder), "Lost forced checkmate sequence");
  EXPECT_EQ(markVerdict(cp(86), cp(337), black, blunder), "Blunder");
  EXPECT_EQ(scoreWords(cp(-120)), "-1.20");
  EXPECT_EQ(scoreWords(mateIn(-3)), "Mate in 3");
}

TEST(GameReview, ChancesLossAndAccuracyOfOneMove) {
  EXPECT_DOUBLE_EQ(winningChances(0), 0);
  EXPECT_NEAR(winningChances(100), 0.18205179, 1e-8);
  EXPECT_NEAR(winningChances(-100), -0.18205179, 1e-8);
  // Win percentages stop at the ceiling; a mate stands on it.
  EXPECT_DOUBLE_EQ(winPercent(cp(5000)), winPercent(cp(mateCentipawns)));
  EXPECT_DOUBLE_EQ(winPercent(mateIn(-2)), winPercent(cp(-mateCentipawns)));
  EXPECT_EQ(centipawnLoss(cp(50), cp(-30), white), 80);
  EXPECT_EQ(centipawnLoss(cp(50), cp(-30), black), 0);
  EXPECT_EQ(centipawnLoss(cp(-1500), mateIn(-3), black), 0);
  EXPECT_EQ(centipawnLoss(mateIn(3), cp(200), white), 800);
  EXPECT_DOUBLE_EQ(moveAccuracy(50, 50), 100);
  EXPECT_DOUBLE_EQ(moveAccuracy(40, 45), 100);
  EXPECT_NEAR(moveAccuracy(60, 50), 64.57982845, 1e-7);
  EXPECT_DOUBLE_EQ(moveAccuracy(100, 0), 0);
}

TEST(GameReview, PlayersOfAGame) {
  // 45 moves of scores that swing (a window of four positions), computed by
  // lichess's steps written apart from the engine; with black first the
  // players swap their moves.
  std::vector<WhiteScore> scores;
  for (int i = 0; i <= 45; i++) scores.push_back(cp((i * i * 37) % 601 - 300));
  std::vector<MoveMark> marks;
  for (int i = 0; i < 45; i++) marks.push_back(judgeMove(scores[i], scores[i + 1], (Side)(i & 1)));
  PlayerReview reviews[2];
  reviewPlayers(scores, marks, white, reviews);
  EXPECT_NEAR(reviews[white].accuracy, 67.41760670, 1e-6);
  EXPECT_NEAR(reviews[black].accuracy, 59.86563599, 1e-6);
  EXPECT_EQ(reviews[white].moves, 23);
  EXPECT_EQ(reviews[black].moves, 22);
  int marked = 0;
  for (Side side = white; side <= black; side++)
    for (int m = inaccuracy; m <= blunder; m++) marked += reviews[side].marks[m];
  EXPECT_GT(marked, 10);
  reviewPlayers(scores, marks, black, reviews);
  EXPECT_NEAR(reviews[white].accuracy, 64.35208345, 1e-6);
  EXPECT_NEAR(reviews[black].accuracy, 70.01421799, 1e-6);

  // A short game: the average loss, mates at the ceiling, and one move of
  // black's alone.
  const std::vector<WhiteScore> shortGame = {cp(20), cp(30), cp(-50), cp(-40), cp(200), cp(180), cp(900), mateIn(2)};
  const std::vector<MoveMark> none(7, noMark);
  reviewPlayers(shortGame, none, white, reviews);
  EXPECT_DOUBLE_EQ(reviews[white].averageLoss, 5);
  EXPECT_DOUBLE_EQ(reviews[black].averageLoss, 320);
  EXPECT_NEAR(reviews[white].accuracy, 98.14453674, 1e-6);
  EXPECT_NEAR(reviews[black].accuracy, 40.37194244, 1e-6);
  reviewPlayers({cp(0), cp(-20)}, {noMark}, black, reviews);
  EXPECT_EQ(reviews[white].moves, 0);
  EXPECT_EQ(reviews[black].moves, 1);
  EXPECT_DOUBLE_EQ(reviews[black].accuracy, 100);
}
