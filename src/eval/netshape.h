// The evaluation network's shape, declared once: what the engine evaluates
// with, what a network file holds and what the trainer fits all read it.
//
// Shape: (768 x B -> H) x 2 -> O.
//   Inputs: for each side's view, 768 rows (a man of each colour and type on
//   each square, the side's own men first, the board turned rank-wise for
//   black) in each of B king buckets; the bucket is kingBucket[] of that
//   side's king square (seen from the side), and a mirrored network also
//   turns the board file-wise while that king stands on files e-h, so that
//   the king always stands on files a-d.
//   Accumulator: H values a side, the feature biases plus the rows of every
//   man in the side's bucket.
//   Output: the side to move's accumulator and then the other's, each value
//   clipped to [0, nnueQA] and squared (squared clipped ReLU), times the
//   output weights of the position's output bucket, plus that bucket's bias,
//   scaled to centipawns for the side to move. The bucket is
//   (men - 2) * O / 32: one bucket, or eight of four men each.
//
// The engine is built for one accumulator width, nnueHidden: the embedded
// network's, which the build reads from the file (KALVO_NETWORK). Buckets,
// their table and the mirroring are read from the file at run time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "board/types.h"

// Rows of one king bucket of one side's view.
const int nnueInputs = 768;
// Most king buckets, and the output-bucket counts a network may have.
const int maxKingBuckets = 16;
const int maxOutputBuckets = 8;
// Accumulator widths a network may have: a multiple of hiddenStep in [minHidden, maxHidden].
const int minHidden = 64;
const int maxHidden = 2048;
const int hiddenStep = 64;
// Quantisation of the accumulator (and the clip of its activation), and of the output weights.
const int nnueQA = 255;
const int nnueQB = 64;
// Centipawns of one unit of the network's float output.
const int nnueScale = 400;
// Men on a full board: the output bucket's divisor.
const int outputBucketMen = 32;

// The accumulator width the engine is built for (the embedded network's).
#ifndef KALVO_NETWORK_HIDDEN
#define KALVO_NETWORK_HIDDEN 256
#endif
const int nnueHidden = KALVO_NETWORK_HIDDEN;
static_assert(nnueHidden % hiddenStep == 0 && nnueHidden >= minHidden && nnueHidden <= maxHidden,
              "the embedded network's width is one a network may have");

// What a network file gives of its shape.
struct NetworkShape {
  int kingBuckets = 1;          // B, 1 .. maxKingBuckets
  int hidden = nnueHidden;      // H
  int outputBuckets = 1;        // O, 1 or maxOutputBuckets
  bool mirrored = false;        // the board turned file-wise while the side's king stands on files e-h
  uint8_t kingBucket[64] = {};  // [the side's king square seen from the side]: its bucket, below kingBuckets
};

// Where one side's view reads its rows while its king stands where it does.
struct KingView {
  int rowBase;      // first row of the king's bucket: bucket * nnueInputs
  int squareFlip;   // xor-ed into every square: 56 for black's view (ranks turned), and 7 while files are turned
};

// The view of perspective's side with its king on square kingSquare.
inline KingView kingView(const NetworkShape& shape, Side perspective, Square kingSquare) {
  const int rankFlip = perspective == white ? 0 : 56;
  const Square seen = kingSquare ^ rankFlip;
  return {shape.kingBucket[seen] * nnueInputs, rankFlip ^ (shape.mirrored && (seen & 7) >= 4 ? 7 : 0)};
}
// Whether two views read the same rows.
inline bool sameKingView(KingView a, KingView b) { return a.rowBase == b.rowBase && a.squareFlip == b.squareFlip; }
// Whether a view turns the board file-wise.
inline bool filesTurned(KingView v) { return (v.squareFlip & 7) != 0; }
// The input row of a man of colour side and type (pawn .. king) on square s,
// seen from perspective through view (perspective's own view): its own men
// first.
inline int nnueFeature(KingView view, Side perspective, Side side, int type, Square s) {
  return view.rowBase + (((side ^ perspective) * 6 + type - 1) << 6) + (s ^ view.squareFlip);
}
// The output bucket of a position with men men on the board.
inline int outputBucket(const NetworkShape& shape, int men) {
  const int b = (men - 2) * shape.outputBuckets / outputBucketMen;
  return b < 0 ? 0 : b >= shape.outputBuckets ? shape.outputBuckets - 1 : b;
}

// The shape of the networks before king and output buckets: one bucket, no
// mirroring, width hidden (the only shape of file version 1).
NetworkShape plainShape(int hidden);
// Whether shape is one a network may have; false with the reason.
bool shapeIsValid(const NetworkShape& shape, std::string& reason);
// "(768x8 -> 1024)x2 -> 8", and " mirrored" when it is.
std::string shapeName(const NetworkShape& shape);

// The blocks of numbers of a network, in the order of its file, with the
// factor each is quantised by: the one list that the file's reader, writer
// and size, the engine's network record and the trainer's parameters walk.
enum NetworkBlockKind { featureWeightBlock, featureBiasBlock, outputWeightBlock, outputBiasBlock, networkBlockKinds };
struct NetworkBlock {
  size_t count;     // numbers in the block
  int bytes;        // bytes of each in the file: 2 (int16) or 4 (int32)
  int64_t quantum;  // the quantised number is the float times this
};
// Block kind of shape.
//   featureWeightBlock  [bucket * nnueInputs + row][H]   int16, x nnueQA
//   featureBiasBlock    [H]                              int16, x nnueQA
//   outputWeightBlock   [output bucket][2 * H]           int16, x nnueQB; the side to move's values first
//   outputBiasBlock     [output bucket]                  int32, x nnueQA * nnueQB
NetworkBlock networkBlock(const NetworkShape& shape, int kind);
