#include "search/strength.h"

#include <cmath>

#include "board/random.h"
#include "search/scores.h"

// At the lowest level a move gets this many nodes; each step of this many
// levels above it doubles the budget.
static const double lowestLevel = 1200;
static const double lowestNodes = 600;
static const double doublingLevels = 150;
// The noise at the lowest level, shrinking in a straight line to none at
// the level where it ends.
static const double lowestNoise = 400;
static const double noiselessLevel = 2600;

// The scale: the level (the node budget and the noise above, as a number)
// that plays at each Elo, in rising order. The Elo is that of CCRL's blitz
// list (2'+1"): the levels were matched against Stockfish 15.1's own limit,
// whose settings are read on that list through the mapping Stockfish later
// fitted to it, and checked against rated engines at the list's time
// control (docs/strength.md). Between two points the level is read off the
// straight line through them, above the last off its continuation.
static const struct {
  int elo;
  int level;
} scale[] = {
    {1200, 1262},
    {1454, 1708},
    {2267, 2252},
    {2722, 2650},
};
static const int scalePoints = sizeof scale / sizeof scale[0];

// The level that plays at elo.
static double levelOf(int elo) {
  if (elo <= scale[0].elo) return scale[0].level;
  int i = 1;
  while (i < scalePoints - 1 && elo > scale[i].elo) i++;
  const double t = double(elo - scale[i - 1].elo) / (scale[i].elo - scale[i - 1].elo);
  return scale[i - 1].level + t * (scale[i].level - scale[i - 1].level);
}

uint64_t strengthNodes(int elo) {
  if (elo >= strengthMaxElo) return 0;
  return (uint64_t)std::llround(lowestNodes * std::exp2((levelOf(elo) - lowestLevel) / doublingLevels));
}

int strengthNoise(int elo) {
  const double level = levelOf(elo);
  if (elo >= strengthMaxElo || level >= noiselessLevel) return 0;
  return (int)std::lround(lowestNoise * (noiselessLevel - level) / (noiselessLevel - lowestLevel));
}

int weakenedLine(const RootLine* lines, int count, int elo, uint64_t& seed) {
  const int noise = strengthNoise(elo);
  int chosen = 0;
  long best = 0;
  bool any = false;
  for (int i = 0; i < count; i++) {
    if (lines[i].length == 0) continue;
    // A mate found, for either side, is not blurred.
    const int s = lines[i].score;
    const bool mate = s > mateZone || s < -mateZone;
    const long value = (long)s + (mate || noise == 0 ? 0 : (long)(nextRandom(seed) % (uint64_t)(noise + 1)));
    if (!any || value > best) best = value, chosen = i, any = true;
  }
  return chosen;
}
