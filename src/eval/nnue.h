// The network's forward pass: from the two accumulators of a position to its
// score for the side to move, the network alone.
#pragma once

#include "board/types.h"
#include "eval/accumulator.h"
#include "eval/network.h"
#include "eval/simd.h"

// The network's scores stay within this, either way.
const int networkScoreLimit = 20000;

// The network's score of the position behind acc, with men men on the
// board, for sideToMove, in centipawns. Built for NativeVectors (the search's)
// and PlainVectors.
template <class V = NativeVectors>
int networkScore(const Network& net, const Accumulator& acc, Side sideToMove, int men);
// The network's score of position p (a set-up position, whose side to move is
// p.sideToMove) for the side to move, from nothing.
int networkEvaluation(const Network& net, const Position& p);
