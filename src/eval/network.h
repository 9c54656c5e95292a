// The evaluation network's quantised weights, the network in use and the
// network file. The shape and what each block means: eval/netshape.h.
//
// File (all numbers little-endian):
//   header, 32 bytes:
//     char     magic[8]       "KALVONN\0"
//     uint32   version        1 or nnueVersion
//     uint32   inputs         nnueInputs
//     uint32   hidden         H
//     uint32   outputBuckets  O (1 in version 1)
//     uint32   scale          nnueScale
//     uint32   checksum       FNV-1a (32 bits) of every byte after the header
//   shape, version 2 only (version 1: one king bucket, not mirrored):
//     uint32   kingBuckets    B
//     uint32   mirrored       0 or 1
//     uint8    kingBucket[64]
//   the blocks of networkBlock in their order, each number of its width.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "eval/netshape.h"
#include "eval/simd.h"

// File format version written, and the header's size in bytes.
const uint32_t nnueVersion = 2;
const int nnueHeaderBytes = 32;
// Bytes of the shape after the header in a version 2 file.
const int nnueShapeBytes = 8 + 64;

// The name the EvalFile option gives the embedded network.
const char* const internalNetworkName = "<internal>";

// A network's shape and quantised weights, each block as networkBlock lays it out.
struct Network {
  NetworkShape shape;
  AlignedVector<int16_t> featureWeights;   // [bucket * nnueInputs + row][H]
  AlignedVector<int16_t> featureBiases;    // [H]
  AlignedVector<int16_t> outputWeights;    // [output bucket][2 * H], the side to move's values first
  AlignedVector<int32_t> outputBiases;     // [output bucket]
};

// Calls visit(block's numbers, its NetworkBlock) for each block of net, in file order.
template <class Net, class Visit>
void forEachNetworkBlock(Net& net, Visit&& visit) {
  visit(net.featureWeights, networkBlock(net.shape, featureWeightBlock));
  visit(net.featureBiases, networkBlock(net.shape, featureBiasBlock));
  visit(net.outputWeights, networkBlock(net.shape, outputWeightBlock));
  visit(net.outputBiases, networkBlock(net.shape, outputBiasBlock));
}

// The network the evaluation uses: the embedded one unless an EvalFile replaced it.
extern Network activeNetwork;
// Whether a new engine evaluates with the network (the Use NNUE option's default).
const bool defaultNetworkEnabled = true;
// Whether the search and the console evaluate with the network (option Use NNUE).
extern bool networkEnabled;
// What the EvalFile option names now: internalNetworkName or the loaded file's path.
extern std::string networkSource;

// net given shape, every number zero.
void shapeNetwork(Network& net, const NetworkShape& shape);
// Bytes of the file of a network of shape, header included.
size_t networkFileBytes(const NetworkShape& shape);
// FNV-1a of size bytes.
uint32_t networkChecksum(const unsigned char* bytes, size_t size);
// Reads a network of any valid shape from the bytes of a file into net; on
// failure returns false and says why in reason ("too short", "not a Kalvo
// network", ...).
bool parseNetwork(const unsigned char* bytes, size_t size, Network& net, std::string& reason);
// Whether the engine, built for nnueHidden values, can evaluate with a
// network of shape; false with the reason.
bool engineTakesShape(const NetworkShape& shape, std::string& reason);
// The bytes of net as a file of version nnueVersion, header and checksum included.
std::string serialiseNetwork(const Network& net);
// Loads the network compiled into the program into activeNetwork.
void loadEmbeddedNetwork();
// Loads the network file at path into activeNetwork; on failure keeps the
// network in use and says why in reason.
bool loadNetworkFile(const std::string& path, std::string& reason);
