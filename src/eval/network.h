// The evaluation network: its sizes, the input each man on a square feeds
// from each side's point of view, the quantised weights and the network file.
//
// Shape: (768 -> nnueHidden) x 2 -> 1. Each side has an accumulator of
// nnueHidden values, the feature biases plus the rows of every man on the
// board seen from that side. The output is the side to move's accumulator
// and then the other's, each value clipped to [0, nnueQA] and squared
// (squared clipped ReLU), times the output weights, plus the output bias,
// scaled to centipawns for the side to move.
//
// File (all numbers little-endian):
//   header, 32 bytes:
//     char     magic[8]      "KALVONN\0"
//     uint32   version       nnueVersion
//     uint32   inputs        nnueInputs
//     uint32   hidden        nnueHidden
//     uint32   outputs       1
//     uint32   scale         nnueScale
//     uint32   checksum      FNV-1a (32 bits) of every byte after the header
//   weights:
//     int16    featureWeights[nnueInputs][nnueHidden]   scaled by nnueQA
//     int16    featureBiases[nnueHidden]                scaled by nnueQA
//     int16    outputWeights[2 * nnueHidden]            scaled by nnueQB; the side to move's first
//     int32    outputBias                               scaled by nnueQA * nnueQB
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "board/types.h"

// Inputs of one side's view: a man of each colour and type on each square.
const int nnueInputs = 768;
// Values in each side's accumulator.
const int nnueHidden = 256;
// Quantisation of the accumulator (and the clip of its activation), and of the output weights.
const int nnueQA = 255;
const int nnueQB = 64;
// Centipawns of one unit of the network's float output.
const int nnueScale = 400;
// File format version, and the header's size in bytes.
const uint32_t nnueVersion = 1;
const int nnueHeaderBytes = 32;
// Bytes of the weights after the header.
const size_t nnuePayloadBytes =
    2 * (size_t)nnueInputs * nnueHidden + 2 * (size_t)nnueHidden + 2 * 2 * (size_t)nnueHidden + 4;

// The input row of a man of colour side and type (pawn .. king) on square s,
// seen from perspective: its own men first, squares flipped rank-wise for black.
inline int nnueFeature(Side perspective, Side side, int type, Square s) {
  const int relative = side == perspective ? 0 : 1;
  const Square seen = perspective == white ? s : s ^ 56;
  return (relative * 6 + type - 1) * 64 + seen;
}

// The name the EvalFile option gives the embedded network.
const char* const internalNetworkName = "<internal>";

// The quantised weights of a network.
struct Network {
  alignas(64) int16_t featureWeights[nnueInputs * nnueHidden];   // [feature * nnueHidden + value]
  alignas(64) int16_t featureBiases[nnueHidden];
  alignas(64) int16_t outputWeights[2 * nnueHidden];             // side to move's values, then the other's
  int32_t outputBias;
};

// The network the evaluation uses: the embedded one unless an EvalFile replaced it.
extern Network activeNetwork;
// Whether a new engine evaluates with the network (the Use NNUE option's default).
const bool defaultNetworkEnabled = true;
// Whether the search and the console evaluate with the network (option Use NNUE).
extern bool networkEnabled;
// What the EvalFile option names now: internalNetworkName or the loaded file's path.
extern std::string networkSource;

// FNV-1a of size bytes.
uint32_t networkChecksum(const unsigned char* bytes, size_t size);
// Reads a network from the bytes of a file into net; on failure returns false
// and says why in reason ("too short", "not a Kalvo network", ...).
bool parseNetwork(const unsigned char* bytes, size_t size, Network& net, std::string& reason);
// The bytes of net as a file, header and checksum included.
std::string serialiseNetwork(const Network& net);
// Loads the network compiled into the program into activeNetwork.
void loadEmbeddedNetwork();
// Loads the network file at path into activeNetwork; on failure keeps the
// network in use and says why in reason.
bool loadNetworkFile(const std::string& path, std::string& reason);
