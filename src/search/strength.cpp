#include "search/strength.h"

#include <cmath>

#include "search/scores.h"

// At the lowest Elo a move gets this many nodes; each step of this many
// Elo above it doubles the budget.
static const double lowestNodes = 600;
static const double doublingElo = 150;
// The noise at the lowest Elo, shrinking in a straight line to none at the
// Elo where it ends.
static const int lowestNoise = 400;
static const int noiselessElo = 2600;

uint64_t strengthNodes(int elo) {
  if (elo >= strengthMaxElo) return 0;
  if (elo < strengthMinElo) elo = strengthMinElo;
  return (uint64_t)std::llround(lowestNodes * std::exp2((elo - strengthMinElo) / doublingElo));
}

int strengthNoise(int elo) {
  if (elo >= noiselessElo) return 0;
  if (elo < strengthMinElo) elo = strengthMinElo;
  return lowestNoise * (noiselessElo - elo) / (noiselessElo - strengthMinElo);
}

// splitmix64: one step of the seed, and its mixed value.
static uint64_t nextRandom(uint64_t& seed) {
  uint64_t z = (seed += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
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
