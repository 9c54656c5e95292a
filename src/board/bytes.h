// Little-endian numbers in byte strings: the order every file of the engine
// and its tools is written in, whatever the machine's own.
#pragma once

#include <cstdint>
#include <string>

// The number of the bytes p[0 .. bytes) (1 to 8), the lowest byte first.
inline uint64_t readLittleEndian(const unsigned char* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; i--) v = v << 8 | p[i];
  return v;
}

// Appends the low bytes (1 to 8) of v to out, the lowest first.
inline void appendLittleEndian(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; i++) out += (char)(v >> (8 * i) & 255);
}
