// The seeded random numbers of the engine and its tools: splitmix64, whose
// whole state is one 64-bit counter, so that a game, a shard or a shuffle is
// reproduced from its seed alone.
#pragma once

#include <cstdint>

// The golden-ratio step splitmix64 advances its counter by.
const uint64_t randomStep = 0x9E3779B97F4A7C15ULL;

// splitmix64's finaliser: a well-mixed number from any 64 bits.
inline uint64_t mixBits(uint64_t x) {
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

// One step of splitmix64: advances state and returns its mixed value.
inline uint64_t nextRandom(uint64_t& state) { return mixBits(state += randomStep); }
