// The network's first layer for one position: an accumulator of nnueHidden
// values for each side's point of view, computed from the men on the board
// where a position is set up and updated from the move at every other ply.
#pragma once

#include <cstdint>

#include "board/castling.h"
#include "board/types.h"
#include "eval/network.h"

struct Accumulator {
  alignas(64) int16_t values[2][nnueHidden];   // [perspective][value]
};

// The accumulator of the men of p under net's weights, from nothing.
void refreshAccumulator(const Network& net, const Position& p, Accumulator& acc);
// after = before with the rows move m of side changes (the mover's from and
// to squares, a capture, a promotion, the castling rook, whose squares come
// from the board's castling moves); m is a legal move word of the position
// before.
void accumulatorAfterMove(const Network& net, const CastlingSetup& castling, const Accumulator& before,
                          Accumulator& after, Side side, Move m);
// Whether two accumulators hold the same values.
bool sameAccumulator(const Accumulator& a, const Accumulator& b);
