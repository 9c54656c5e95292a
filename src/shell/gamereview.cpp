#include "shell/gamereview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// The slope of lichess's winning chances per centipawn (lila pull request
// 11148, fitted to games of players rated 2300 and above).
static const double winningChancesSlope = 0.00368208;
// The drops of the mover's winning chances that make each mark: [mark].
static const double markDrops[moveMarkCount] = {0, 0.1, 0.2, 0.3};
// A mate that appears or is lost is an inaccuracy only when the score on
// the other side of it is beyond the first bound, a mistake beyond the
// second, else a blunder.
static const int mateInaccuracyBound = 999;
static const int mateMistakeBound = 700;
// Lichess's fit of a move's accuracy to its drop in win percentage, and the
// point it adds for the analysis's own uncertainty.
static const double accuracyScale = 103.1668100711649;
static const double accuracyDecay = 0.04354415386753951;
static const double accuracyOffset = -3.166924740191411;
static const double accuracyBonus = 1;
// The volatility weights: the window of win percentages around a move (a
// tenth of the game's moves, 2 to 8) and the bounds of its standard deviation.
static const int smallestWindow = 2;
static const int largestWindow = 8;
static const double lightestWeight = 0.5;
static const double heaviestWeight = 12;

// The score bound to the ceiling.
static int boundedCentipawns(const WhiteScore& s) {
  return std::max(-mateCentipawns, std::min(mateCentipawns, s.centipawns));
}

double winningChances(int centipawns) {
  const double chances = 2 / (1 + std::exp(-winningChancesSlope * centipawns)) - 1;
  return std::max(-1.0, std::min(1.0, chances));
}

double winPercent(const WhiteScore& score) { return 50 + 50 * winningChances(boundedCentipawns(score)); }

// The score as the mover sees it.
static WhiteScore moversScore(WhiteScore s, Side mover) {
  if (mover == black) s.centipawns = -s.centipawns;
  return s;
}

// The mark of a mate that appeared against the mover (the score before it,
// as the mover sees it) or of the mover's mate that was lost (the score
// after it).
static MoveMark mateMark(int otherScore, bool appeared) {
  const int s = appeared ? -otherScore : otherScore;
  return s > mateInaccuracyBound ? inaccuracy : s > mateMistakeBound ? mistake : blunder;
}

MoveMark judgeMove(const WhiteScore& before, const WhiteScore& after, Side mover) {
  const WhiteScore b = moversScore(before, mover), a = moversScore(after, mover);
  if (!b.mate && !a.mate) {
    const double drop = winningChances(b.centipawns) - winningChances(a.centipawns);
    for (int mark = blunder; mark > noMark; mark--)
      if (drop >= markDrops[mark]) return (MoveMark)mark;
    return noMark;
  }
  // The mover to be mated where it was not, or no longer mating; a mate
  // that only grows longer, and a mate against the mover before, are no mark.
  const bool matingBefore = b.mate && b.centipawns > 0, matedAfter = a.mate && a.centipawns < 0;
  if (!b.mate && matedAfter) return mateMark(b.centipawns, true);
  if (matingBefore && !a.mate) return mateMark(a.centipawns, false);
  if (matingBefore && matedAfter) return blunder;
  return noMark;
}

int centipawnLoss(const WhiteScore& before, const WhiteScore& after, Side mover) {
  const int change = boundedCentipawns(after) - boundedCentipawns(before);
  const int loss = mover == white ? -change : change;
  return loss > 0 ? loss : 0;
}

double moveAccuracy(double before, double after) {
  if (after >= before) return 100;
  const double raw = accuracyScale * std::exp(-accuracyDecay * (before - after)) + accuracyOffset + accuracyBonus;
  return std::max(0.0, std::min(100.0, raw));
}

// The population standard deviation of values[first .. first + count).
static double standardDeviation(const std::vector<double>& values, size_t first, size_t count) {
  double mean = 0, spread = 0;
  for (size_t i = first; i < first + count; i++) mean += values[i];
  mean /= (double)count;
  for (size_t i = first; i < first + count; i++) spread += (values[i] - mean) * (values[i] - mean);
  return std::sqrt(spread / (double)count);
}

// The weight of each move: the volatility of the win percentages in the
// window that ends with it (the first moves share the game's first window).
static std::vector<double> volatilityWeights(const std::vector<double>& percents, size_t moves) {
  const size_t window = std::max<size_t>(smallestWindow, std::min<size_t>(largestWindow, moves / 10));
  std::vector<double> weights;
  for (size_t i = 0; i < moves; i++) {
    const size_t last = std::max(i + 1, window - 1);
    const double deviation = standardDeviation(percents, last + 1 - window, window);
    weights.push_back(std::max(lightestWeight, std::min(heaviestWeight, deviation)));
  }
  return weights;
}

void reviewPlayers(const std::vector<WhiteScore>& scores, const std::vector<MoveMark>& marks, Side firstMover,
                   PlayerReview reviews[2]) {
  reviews[white] = reviews[black] = PlayerReview();
  const size_t moves = marks.size();
  if (moves == 0 || scores.size() != moves + 1) return;
  std::vector<double> percents;
  for (const WhiteScore& s : scores) percents.push_back(winPercent(s));
  const std::vector<double> weights = volatilityWeights(percents, moves);
  double weighted[2] = {0, 0}, weightSum[2] = {0, 0}, inverseSum[2] = {0, 0}, lossSum[2] = {0, 0};
  for (size_t i = 0; i < moves; i++) {
    const Side mover = (Side)((firstMover + i) & 1);
    const double before = mover == white ? percents[i] : 100 - percents[i];
    const double after = mover == white ? percents[i + 1] : 100 - percents[i + 1];
    const double accuracy = moveAccuracy(before, after);
    PlayerReview& r = reviews[mover];
    r.moves++;
    r.marks[marks[i]]++;
    lossSum[mover] += centipawnLoss(scores[i], scores[i + 1], mover);
    weighted[mover] += accuracy * weights[i];
    weightSum[mover] += weights[i];
    inverseSum[mover] += 1 / std::max(1.0, accuracy);
  }
  for (Side side = white; side <= black; side++) {
    PlayerReview& r = reviews[side];
    if (r.moves == 0) continue;
    r.averageLoss = lossSum[side] / r.moves;
    r.accuracy = (weighted[side] / weightSum[side] + r.moves / inverseSum[side]) / 2;
  }
}

const char* markGlyph(MoveMark mark) {
  static const char* const glyphs[moveMarkCount] = {"", "?!", "?", "??"};
  return glyphs[mark];
}

int markNag(MoveMark mark) {
  static const int nags[moveMarkCount] = {0, 6, 2, 4};
  return nags[mark];
}

const char* markName(MoveMark mark) {
  static const char* const names[moveMarkCount] = {"", "Inaccuracy", "Mistake", "Blunder"};
  return names[mark];
}

std::string markVerdict(const WhiteScore& before, const WhiteScore& after, Side mover, MoveMark mark) {
  const WhiteScore b = moversScore(before, mover), a = moversScore(after, mover);
  if (b.mate && b.centipawns > 0 && !(a.mate && a.centipawns > 0)) return "Lost forced checkmate sequence";
  if (!b.mate && a.mate && a.centipawns < 0) return "Checkmate is now unavoidable";
  return markName(mark);
}

std::string scoreWords(const WhiteScore& score) {
  char text[32];
  if (score.mate)
    snprintf(text, sizeof text, "Mate in %d", score.moves);
  else
    snprintf(text, sizeof text, "%.2f", score.centipawns / 100.0);
  return text;
}
