// The evaluation's numbers as the C++ source the engine compiles in
// (src/eval/weights.cpp).
#pragma once

#include <ostream>

#include "eval/weights.h"

// Writes the source: weights for the fitted array, the fixed numbers as the
// engine has them.
void writeWeightSource(std::ostream& out, const ScorePair* weights);
