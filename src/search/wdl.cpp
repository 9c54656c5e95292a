#include "search/wdl.h"

#include <algorithm>
#include <cmath>

#include "board/bitops.h"

// Fitted by kalvo-wdlfit (see docs/tools.md) to 750 self-play games of the
// shipped engine at 500,000 nodes a move, about the nodes a move gets at
// 10+0.1: 59% of them drawn.
const WdlModel engineWdlModel = {
    {490.590, -789.543, 28.666, 377.727},
    {373.036, -788.289, 464.356, 13.305},
};

int wdlMaterial(const Position& p) {
  return popCount(p.whitePawns | p.blackPawns) +
         3 * popCount(p.whiteKnights | p.blackKnights | p.whiteBishops | p.blackBishops) +
         5 * popCount(p.whiteRooks | p.blackRooks) + 9 * popCount(p.whiteQueens | p.blackQueens);
}

// a3 x^3 + a2 x^2 + a1 x + a0.
static double cubic(const double a[4], double x) { return ((a[0] * x + a[1]) * x + a[2]) * x + a[3]; }

void wdlCurve(const WdlModel& model, int material, double& centre, double& width) {
  const double x = std::clamp(material, wdlMaterialLow, wdlMaterialHigh) / wdlMaterialScale;
  centre = std::max(0.0, cubic(model.centre, x));
  width = std::max(1.0, cubic(model.width, x));
}

WinDrawLoss winDrawLoss(const WdlModel& model, int score, int material) {
  double centre, width;
  wdlCurve(model, material, centre, width);
  const double s = std::clamp(score, -4000, 4000);
  const int win = (int)std::lround(1000.0 / (1.0 + std::exp(-(s - centre) / width)));
  const int loss = std::min(1000 - win, (int)std::lround(1000.0 / (1.0 + std::exp(-(-s - centre) / width))));
  return {win, 1000 - win - loss, loss};
}
