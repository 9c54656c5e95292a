// Fitting the win/draw/loss model (search/wdl.h) to labelled positions: the
// positions are counted by material, score and result, a centre and a width
// are fitted by maximum likelihood at each material, and the cubics through
// them by least squares weighted by the positions behind each.
#pragma once

#include <vector>

#include "search/wdl.h"

// Scores are counted in steps of this many centipawns.
const int wdlScoreStep = 10;
// Positions scored beyond this (either way) are left out: decided games say
// little about the curve's middle.
const int wdlScoreLimit = 1000;
// Score steps from -wdlScoreLimit to wdlScoreLimit.
const int wdlScoreCells = 2 * wdlScoreLimit / wdlScoreStep + 1;
// Materials counted (0 .. the most both sides can have).
const int wdlMaterialCells = 79;
// A material with fewer positions than this gets no fit of its own, unless
// the fit is told another number.
const long defaultWdlMinimumPositions = 2000;

// Positions by material, score step and result for white (0 lost, 1 drawn, 2 won).
struct WdlCounts {
  std::vector<long> cells = std::vector<long>(wdlMaterialCells * wdlScoreCells * 3, 0);
  long counted = 0;
  long leftOut = 0;   // scored beyond wdlScoreLimit
};

// One material's fit.
struct WdlMaterialFit {
  int material;
  long positions;
  double centre, width;
};

// The fit: the model and the materials behind it.
struct WdlFit {
  WdlModel model;
  std::vector<WdlMaterialFit> materials;
};

// Counts a position of the given material, score (white's view) and result for white.
void countWdlPosition(WdlCounts& counts, int material, int score, int result);
// The positions counted at a material, score cell and result.
long wdlCount(const WdlCounts& counts, int material, int cell, int result);
// The centre and width that make the counts at one material likeliest.
void fitWdlMaterial(const WdlCounts& counts, int material, double& centre, double& width);
// Fits every material with at least minimumPositions positions, then the
// cubics through them.
WdlFit fitWdlModel(const WdlCounts& counts, long minimumPositions = defaultWdlMinimumPositions);
// The log-likelihood per position of the counts at one material under a centre and width.
double wdlLogLikelihood(const WdlCounts& counts, int material, double centre, double width);
