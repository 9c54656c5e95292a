#include "search/wdl.h"

#include <algorithm>
#include <cmath>

#include "board/bitops.h"

// Fitted by kalvo-wdlfit (see docs/tools.md) to round two's self-play
// positions, the games of the engine with round one's network.
const WdlModel engineWdlModel = {
    {-496.191, 1386.683, -1290.695, 490.975},
    {-90.154, 186.070, -13.483, 100.360},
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
