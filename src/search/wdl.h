// Win, draw and loss chances of a score, from a model of the engine's own
// games: the chance of a win is a logistic curve in the score whose centre
// and width depend on the material on the board,
//   win(s)  = 1 / (1 + exp(-(s - centre(m)) / width(m)))
//   loss(s) = win(-s)
//   draw    = what is left,
// with m the material (pawn 1, knight and bishop 3, rook 5, queen 9, both
// sides together), clamped to [wdlMaterialLow, wdlMaterialHigh], and centre
// and width cubic polynomials in m / wdlMaterialScale. kalvo-wdlfit fits the
// coefficients to kalvo-datagen's positions.
#pragma once

#include "board/types.h"

// The chances in per mille, summing to 1000.
struct WinDrawLoss {
  int win;
  int draw;
  int loss;
};

// The model's parameters: centre and width as a3 x^3 + a2 x^2 + a1 x + a0.
struct WdlModel {
  double centre[4];   // a3, a2, a1, a0
  double width[4];
};

// Material outside this range is taken as its nearer end.
const int wdlMaterialLow = 10;
const int wdlMaterialHigh = 78;
// Material is divided by this before the polynomials are applied.
const double wdlMaterialScale = 58.0;

// The model fitted to the engine's games.
extern const WdlModel engineWdlModel;

// The material of a position as the model counts it.
int wdlMaterial(const Position& p);
// The model's centre and width at material m (clamped into range).
void wdlCurve(const WdlModel& model, int material, double& centre, double& width);
// The chances of the side to move with score (centipawns; mate scores give a
// certain win or loss) and material m.
WinDrawLoss winDrawLoss(const WdlModel& model, int score, int material);
