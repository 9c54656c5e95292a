#include "eval/network.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "board/bytes.h"

Network activeNetwork;
bool networkEnabled = defaultNetworkEnabled;
std::string networkSource = internalNetworkName;

static const char networkMagic[8] = {'K', 'A', 'L', 'V', 'O', 'N', 'N', '\0'};

// Little-endian numbers read one after another from a byte string.
struct ByteReader {
  const unsigned char* p;
};
static uint32_t readU32(ByteReader& r) {
  r.p += 4;
  return (uint32_t)readLittleEndian(r.p - 4, 4);
}
static void writeU32(std::string& out, uint32_t v) { appendLittleEndian(out, v, 4); }

// Reads one block's numbers, each of the block's width.
template <class T>
static void readBlock(ByteReader& r, AlignedVector<T>& numbers, const NetworkBlock& block) {
  numbers.resize(block.count);
  const unsigned char* p = r.p;
  if (block.bytes == 2)
    for (size_t i = 0; i < block.count; i++, p += 2) numbers[i] = (T)(int16_t)readLittleEndian(p, 2);
  else
    for (size_t i = 0; i < block.count; i++, p += 4) numbers[i] = (T)(int32_t)readLittleEndian(p, 4);
  r.p = p;
}
template <class T>
static void writeBlock(std::string& out, const AlignedVector<T>& numbers, const NetworkBlock& block) {
  for (size_t i = 0; i < block.count; i++) appendLittleEndian(out, (uint32_t)numbers[i], block.bytes);
}

// Bytes of the blocks of shape.
static size_t blockBytes(const NetworkShape& shape) {
  size_t n = 0;
  for (int kind = 0; kind < networkBlockKinds; kind++) {
    const NetworkBlock block = networkBlock(shape, kind);
    n += block.count * block.bytes;
  }
  return n;
}

// The largest network file a valid shape gives.
static size_t largestNetworkBytes() {
  NetworkShape s = plainShape(maxHidden);
  s.kingBuckets = maxKingBuckets;
  s.outputBuckets = maxOutputBuckets;
  return networkFileBytes(s);
}

void shapeNetwork(Network& net, const NetworkShape& shape) {
  net.shape = shape;
  forEachNetworkBlock(net, [](auto& numbers, const NetworkBlock& block) { numbers.assign(block.count, 0); });
}

size_t networkFileBytes(const NetworkShape& shape) { return nnueHeaderBytes + nnueShapeBytes + blockBytes(shape); }

uint32_t networkChecksum(const unsigned char* bytes, size_t size) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < size; i++) {
    h ^= bytes[i];
    h *= 16777619u;
  }
  return h;
}

bool parseNetwork(const unsigned char* bytes, size_t size, Network& net, std::string& reason) {
  if (size < (size_t)nnueHeaderBytes) {
    reason = "too short for a network file";
    return false;
  }
  if (std::memcmp(bytes, networkMagic, sizeof networkMagic) != 0) {
    reason = "not a Kalvo network";
    return false;
  }
  ByteReader r = {bytes + sizeof networkMagic};
  const uint32_t version = readU32(r), inputs = readU32(r), hidden = readU32(r), outputs = readU32(r),
                 scale = readU32(r), checksum = readU32(r);
  if (version != 1 && version != nnueVersion) {
    reason = "format version " + std::to_string(version) + ", expected 1 or " + std::to_string(nnueVersion);
    return false;
  }
  const size_t shapeBytes = version == 1 ? 0 : nnueShapeBytes;
  if (size < nnueHeaderBytes + shapeBytes) {
    reason = "too short for a network file";
    return false;
  }
  NetworkShape shape = plainShape((int)hidden);
  shape.outputBuckets = (int)outputs;
  if (version != 1) {
    shape.kingBuckets = (int)readU32(r);
    shape.mirrored = readU32(r) != 0;
    std::memcpy(shape.kingBucket, r.p, 64);
    r.p += 64;
  }
  if (inputs != (uint32_t)nnueInputs || scale != (uint32_t)nnueScale) {
    reason = "architecture of " + std::to_string(inputs) + " inputs at scale " + std::to_string(scale);
    return false;
  }
  if (!shapeIsValid(shape, reason)) {
    reason = "architecture of " + reason;
    return false;
  }
  const size_t expected = nnueHeaderBytes + shapeBytes + blockBytes(shape);
  if (size != expected) {
    reason = "size " + std::to_string(size) + " bytes, expected " + std::to_string(expected);
    return false;
  }
  if (networkChecksum(bytes + nnueHeaderBytes, size - nnueHeaderBytes) != checksum) {
    reason = "checksum mismatch";
    return false;
  }
  net.shape = shape;
  forEachNetworkBlock(net, [&](auto& numbers, const NetworkBlock& block) { readBlock(r, numbers, block); });
  return true;
}

bool engineTakesShape(const NetworkShape& shape, std::string& reason) {
  if (shape.hidden == nnueHidden) return true;
  reason = "architecture " + shapeName(shape) + ", this engine is built for " + std::to_string(nnueHidden) +
           " accumulator values";
  return false;
}

std::string serialiseNetwork(const Network& net) {
  std::string body;
  body.reserve(nnueShapeBytes + blockBytes(net.shape));
  writeU32(body, (uint32_t)net.shape.kingBuckets);
  writeU32(body, net.shape.mirrored ? 1 : 0);
  body.append((const char*)net.shape.kingBucket, 64);
  forEachNetworkBlock(net, [&](const auto& numbers, const NetworkBlock& block) { writeBlock(body, numbers, block); });
  std::string out(networkMagic, sizeof networkMagic);
  writeU32(out, nnueVersion);
  writeU32(out, nnueInputs);
  writeU32(out, (uint32_t)net.shape.hidden);
  writeU32(out, (uint32_t)net.shape.outputBuckets);
  writeU32(out, nnueScale);
  writeU32(out, networkChecksum((const unsigned char*)body.data(), body.size()));
  return out + body;
}

bool loadNetworkFile(const std::string& path, std::string& reason) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    reason = "cannot open " + path;
    return false;
  }
  // Read until past the largest network a file may hold: enough to see that
  // a file is too long, without reading a large file that is no network whole.
  const size_t largest = largestNetworkBytes();
  std::vector<unsigned char> bytes;
  unsigned char chunk[65536];
  size_t n;
  while (bytes.size() <= largest && (n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + n);
  std::fclose(f);
  static Network loaded;
  if (!parseNetwork(bytes.data(), bytes.size(), loaded, reason) || !engineTakesShape(loaded.shape, reason))
    return false;
  activeNetwork = loaded;
  networkSource = path;
  return true;
}
