#include "wdlfit/fit.h"

#include <algorithm>
#include <cmath>

// The cell a score falls in.
static int scoreCell(int score) { return (score + wdlScoreLimit + wdlScoreStep / 2) / wdlScoreStep; }
// The score at the middle of a cell.
static double cellScore(int cell) { return cell * wdlScoreStep - wdlScoreLimit; }

static size_t cellIndex(int material, int cell, int result) {
  return ((size_t)material * wdlScoreCells + cell) * 3 + result;
}

void countWdlPosition(WdlCounts& counts, int material, int score, int result) {
  if (score < -wdlScoreLimit || score > wdlScoreLimit) {
    counts.leftOut++;
    return;
  }
  counts.cells[cellIndex(std::clamp(material, 0, wdlMaterialCells - 1), scoreCell(score), result)]++;
  counts.counted++;
}

long wdlCount(const WdlCounts& counts, int material, int cell, int result) {
  return counts.cells[cellIndex(material, cell, result)];
}

static double logistic(double x) { return 1.0 / (1.0 + std::exp(-x)); }

double wdlLogLikelihood(const WdlCounts& counts, int material, double centre, double width) {
  double sum = 0;
  long n = 0;
  for (int c = 0; c < wdlScoreCells; c++) {
    const double s = cellScore(c);
    const double win = logistic((s - centre) / width), loss = logistic((-s - centre) / width);
    const double draw = std::max(1e-12, 1.0 - win - loss);
    const long lost = wdlCount(counts, material, c, 0), drawn = wdlCount(counts, material, c, 1),
               won = wdlCount(counts, material, c, 2);
    sum += won * std::log(std::max(1e-12, win)) + drawn * std::log(draw) + lost * std::log(std::max(1e-12, loss));
    n += lost + drawn + won;
  }
  return n ? sum / n : 0;
}

// A pattern search from a coarse grid: the likelihood has one peak in the
// region that matters, and two parameters need nothing cleverer.
void fitWdlMaterial(const WdlCounts& counts, int material, double& centre, double& width) {
  double best = -1e300;
  for (double a = 0; a <= 800; a += 25)
    for (double b = 20; b <= 400; b += 20) {
      const double l = wdlLogLikelihood(counts, material, a, b);
      if (l > best) best = l, centre = a, width = b;
    }
  double step = 10;
  while (step > 0.01) {
    bool moved = false;
    const double tries[4][2] = {{step, 0}, {-step, 0}, {0, step}, {0, -step}};
    for (const auto& t : tries) {
      const double a = std::max(0.0, centre + t[0]), b = std::max(1.0, width + t[1]);
      const double l = wdlLogLikelihood(counts, material, a, b);
      if (l > best) best = l, centre = a, width = b, moved = true;
    }
    if (!moved) step /= 2;
  }
}

// Weighted least squares of a cubic through (x, y) points: the coefficients
// a3, a2, a1, a0 from the normal equations, solved by Gaussian elimination.
static void fitCubic(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& w,
                     double out[4]) {
  double m[4][5] = {};
  for (size_t i = 0; i < x.size(); i++) {
    const double p[4] = {x[i] * x[i] * x[i], x[i] * x[i], x[i], 1};
    for (int r = 0; r < 4; r++) {
      for (int c = 0; c < 4; c++) m[r][c] += w[i] * p[r] * p[c];
      m[r][4] += w[i] * p[r] * y[i];
    }
  }
  for (int c = 0; c < 4; c++) {
    int pivot = c;
    for (int r = c + 1; r < 4; r++)
      if (std::fabs(m[r][c]) > std::fabs(m[pivot][c])) pivot = r;
    for (int k = 0; k < 5; k++) std::swap(m[c][k], m[pivot][k]);
    for (int r = 0; r < 4; r++) {
      if (r == c || m[c][c] == 0) continue;
      const double f = m[r][c] / m[c][c];
      for (int k = c; k < 5; k++) m[r][k] -= f * m[c][k];
    }
  }
  for (int r = 0; r < 4; r++) out[r] = m[r][r] != 0 ? m[r][4] / m[r][r] : 0;
}

WdlFit fitWdlModel(const WdlCounts& counts, long minimumPositions) {
  WdlFit fit = {};
  std::vector<double> x, centres, widths, weights;
  for (int m = 0; m < wdlMaterialCells; m++) {
    long n = 0;
    for (int c = 0; c < wdlScoreCells; c++)
      for (int r = 0; r < 3; r++) n += wdlCount(counts, m, c, r);
    if (n < minimumPositions || m < wdlMaterialLow || m > wdlMaterialHigh) continue;
    WdlMaterialFit f = {m, n, 0, 0};
    fitWdlMaterial(counts, m, f.centre, f.width);
    fit.materials.push_back(f);
    x.push_back(m / wdlMaterialScale);
    centres.push_back(f.centre);
    widths.push_back(f.width);
    weights.push_back((double)n);
  }
  if (x.size() < 4) {
    // Too few materials for a cubic: a flat curve through their mean.
    double a = 0, b = 0, w = 0;
    for (size_t i = 0; i < x.size(); i++) a += weights[i] * centres[i], b += weights[i] * widths[i], w += weights[i];
    fit.model.centre[3] = w > 0 ? a / w : 0;
    fit.model.width[3] = w > 0 ? b / w : 100;
    return fit;
  }
  fitCubic(x, centres, weights, fit.model.centre);
  fitCubic(x, widths, weights, fit.model.width);
  return fit;
}
