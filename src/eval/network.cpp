#include "eval/network.h"

#include <cstdio>
#include <cstring>
#include <vector>

Network activeNetwork;
bool networkEnabled = defaultNetworkEnabled;
std::string networkSource = internalNetworkName;

static const char networkMagic[8] = {'K', 'A', 'L', 'V', 'O', 'N', 'N', '\0'};

// Little-endian numbers in and out of a byte string.
static uint32_t readU32(const unsigned char* p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
static int16_t readI16(const unsigned char* p) { return (int16_t)(uint16_t)(p[0] | p[1] << 8); }
static void writeU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; i++) out += (char)(v >> (8 * i) & 255);
}
static void writeI16(std::string& out, int16_t v) {
  out += (char)((uint16_t)v & 255);
  out += (char)((uint16_t)v >> 8);
}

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
  const uint32_t version = readU32(bytes + 8), inputs = readU32(bytes + 12), hidden = readU32(bytes + 16),
                 outputs = readU32(bytes + 20), scale = readU32(bytes + 24), checksum = readU32(bytes + 28);
  if (version != nnueVersion) {
    reason = "format version " + std::to_string(version) + ", expected " + std::to_string(nnueVersion);
    return false;
  }
  if (inputs != (uint32_t)nnueInputs || hidden != (uint32_t)nnueHidden || outputs != 1 || scale != (uint32_t)nnueScale) {
    reason = "architecture " + std::to_string(inputs) + "x" + std::to_string(hidden) + "x" + std::to_string(outputs) +
             ", expected " + std::to_string(nnueInputs) + "x" + std::to_string(nnueHidden) + "x1";
    return false;
  }
  if (size != nnueHeaderBytes + nnuePayloadBytes) {
    reason = "size " + std::to_string(size) + " bytes, expected " + std::to_string(nnueHeaderBytes + nnuePayloadBytes);
    return false;
  }
  const unsigned char* p = bytes + nnueHeaderBytes;
  if (networkChecksum(p, nnuePayloadBytes) != checksum) {
    reason = "checksum mismatch";
    return false;
  }
  for (int i = 0; i < nnueInputs * nnueHidden; i++, p += 2) net.featureWeights[i] = readI16(p);
  for (int i = 0; i < nnueHidden; i++, p += 2) net.featureBiases[i] = readI16(p);
  for (int i = 0; i < 2 * nnueHidden; i++, p += 2) net.outputWeights[i] = readI16(p);
  net.outputBias = (int32_t)readU32(p);
  return true;
}

std::string serialiseNetwork(const Network& net) {
  std::string payload;
  payload.reserve(nnuePayloadBytes);
  for (int i = 0; i < nnueInputs * nnueHidden; i++) writeI16(payload, net.featureWeights[i]);
  for (int i = 0; i < nnueHidden; i++) writeI16(payload, net.featureBiases[i]);
  for (int i = 0; i < 2 * nnueHidden; i++) writeI16(payload, net.outputWeights[i]);
  writeU32(payload, (uint32_t)net.outputBias);
  std::string out(networkMagic, sizeof networkMagic);
  writeU32(out, nnueVersion);
  writeU32(out, nnueInputs);
  writeU32(out, nnueHidden);
  writeU32(out, 1);
  writeU32(out, nnueScale);
  writeU32(out, networkChecksum((const unsigned char*)payload.data(), payload.size()));
  return out + payload;
}

bool loadNetworkFile(const std::string& path, std::string& reason) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    reason = "cannot open " + path;
    return false;
  }
  std::vector<unsigned char> bytes;
  unsigned char chunk[65536];
  size_t n;
  // Read at most one byte past a network's size: enough to see a file too long.
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0 && bytes.size() <= nnueHeaderBytes + nnuePayloadBytes)
    bytes.insert(bytes.end(), chunk, chunk + n);
  std::fclose(f);
  static Network loaded;
  if (!parseNetwork(bytes.data(), bytes.size(), loaded, reason)) return false;
  activeNetwork = loaded;
  networkSource = path;
  return true;
}
