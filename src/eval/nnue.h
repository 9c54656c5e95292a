// The network's forward pass: from the two accumulators of a position to its
// score for the side to move.
#pragma once

#include "board/types.h"
#include "eval/accumulator.h"
#include "eval/network.h"

// The network's scores stay within this, either way.
const int networkScoreLimit = 20000;

// The score of the position behind acc for the side to move, in centipawns:
// the vector path where the build has one.
int networkOutput(const Network& net, const Accumulator& acc, Side sideToMove);
// The same score by plain arithmetic, whatever the build.
int networkOutputPlain(const Network& net, const Accumulator& acc, Side sideToMove);
// The network's score of position p (a set-up position, whose side to move is
// p.sideToMove) for the side to move, from nothing.
int networkEvaluation(const Network& net, const Position& p);
