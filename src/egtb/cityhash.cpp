#include "egtb/cityhash.h"

#include <cstring>
#include <vector>

// CityHash's primes between 2^63 and 2^64.
static const uint64_t k0 = 0xc3a5c85c97cb3127ULL;
static const uint64_t k1 = 0xb492b66fbe98f273ULL;
static const uint64_t k2 = 0x9ae16a3b2f90404fULL;
static const uint64_t k3 = 0xc949d7c7509e6557ULL;

struct HashPair {
  uint64_t low, high;
};

static uint64_t load64(const unsigned char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

static uint64_t load32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

static uint64_t rotateRight(uint64_t v, int shift) { return shift == 0 ? v : (v >> shift) | (v << (64 - shift)); }

static uint64_t shiftMix(uint64_t v) { return v ^ (v >> 47); }

// Two words to one, Murmur's way.
static uint64_t hash16(uint64_t u, uint64_t v) {
  const uint64_t mul = 0x9ddfea08eb382d69ULL;
  uint64_t a = (u ^ v) * mul;
  a ^= a >> 47;
  uint64_t b = (v ^ a) * mul;
  b ^= b >> 47;
  return b * mul;
}

static uint64_t hashUpTo16(const unsigned char* s, size_t len) {
  if (len > 8) {
    const uint64_t a = load64(s), b = load64(s + len - 8);
    return hash16(a, rotateRight(b + len, (int)len)) ^ b;
  }
  if (len >= 4) return hash16(len + (load32(s) << 3), load32(s + len - 4));
  if (len > 0) {
    const uint32_t y = (uint32_t)s[0] + ((uint32_t)s[len >> 1] << 8);
    const uint32_t z = (uint32_t)len + ((uint32_t)s[len - 1] << 2);
    return shiftMix(y * k2 ^ z * k3) * k2;
  }
  return k2;
}

// A quick 16-byte hash of four words and two seeds.
static HashPair weakHash32(uint64_t w, uint64_t x, uint64_t y, uint64_t z, uint64_t a, uint64_t b) {
  a += w;
  b = rotateRight(b + a + z, 21);
  const uint64_t c = a;
  a += x;
  a += y;
  b += rotateRight(a, 44);
  return {a + z, b + c};
}

static HashPair weakHash32(const unsigned char* s, uint64_t a, uint64_t b) {
  return weakHash32(load64(s), load64(s + 8), load64(s + 16), load64(s + 24), a, b);
}

// The 128-bit hash of fewer than 128 bytes.
static HashPair cityMurmur(const unsigned char* s, size_t len, HashPair seed) {
  uint64_t a = seed.low, b = seed.high, c, d;
  if (len <= 16) {
    a = shiftMix(a * k1) * k1;
    c = b * k1 + hashUpTo16(s, len);
    d = shiftMix(a + (len >= 8 ? load64(s) : c));
  } else {
    c = hash16(load64(s + len - 8) + k1, a);
    d = hash16(b + len, c + load64(s + len - 16));
    a += d;
    long left = (long)len - 16;
    do {
      a ^= shiftMix(load64(s) * k1) * k1;
      a *= k1;
      b ^= a;
      c ^= shiftMix(load64(s + 8) * k1) * k1;
      c *= k1;
      d ^= c;
      s += 16;
      left -= 16;
    } while (left > 0);
  }
  a = hash16(a, c);
  b = hash16(d, b);
  return {a ^ b, hash16(b, a)};
}

static HashPair cityHash128Seeded(const unsigned char* s, size_t len, HashPair seed) {
  if (len < 128) return cityMurmur(s, len, seed);
  HashPair v, w;
  uint64_t x = seed.low, y = seed.high, z = len * k1;
  v.low = rotateRight(y ^ k1, 49) * k1 + load64(s);
  v.high = rotateRight(v.low, 42) * k1 + load64(s + 8);
  w.low = rotateRight(y + z, 35) * k1 + x;
  w.high = rotateRight(x + load64(s + 88), 53) * k1;
  do {
    for (int half = 0; half < 2; half++) {
      x = rotateRight(x + y + v.low + load64(s + 8), 37) * k1;
      y = rotateRight(y + v.high + load64(s + 48), 42) * k1;
      x ^= w.high;
      y += v.low + load64(s + 40);
      z = rotateRight(z + w.low, 33) * k1;
      v = weakHash32(s, v.high * k1, x + w.low);
      w = weakHash32(s + 32, z + w.high, y + load64(s + 16));
      const uint64_t t = z;
      z = x;
      x = t;
      s += 64;
    }
    len -= 128;
  } while (len >= 128);
  x += rotateRight(v.low + z, 49) * k0;
  z += rotateRight(w.low, 37) * k0;
  // Up to four 32-byte pieces from the end.
  for (size_t done = 0; done < len;) {
    done += 32;
    y = rotateRight(x + y, 42) * k0 + v.high;
    w.low += load64(s + len - done + 16);
    x = x * k0 + w.low;
    z += w.high + load64(s + len - done);
    w.high += v.low;
    v = weakHash32(s + len - done, v.low + z, v.high);
  }
  x = hash16(x, v.low);
  y = hash16(y + z, w.low);
  return {hash16(x + v.high, w.high) + y, hash16(x + w.high, y + v.high)};
}

void cityHash128(const unsigned char* s, size_t len, uint64_t result[2]) {
  HashPair h;
  if (len >= 16)
    h = cityHash128Seeded(s + 16, len - 16, {load64(s) ^ k3, load64(s + 8)});
  else if (len >= 8)
    h = cityHash128Seeded(nullptr, 0, {load64(s) ^ (len * k0), load64(s + len - 8) ^ k1});
  else
    h = cityHash128Seeded(s, len, {k0, k1});
  result[0] = h.low;
  result[1] = h.high;
}

// CRC-32C (Castagnoli, reflected), as the x86 crc32 instruction computes
// it: no inversion before or after.
static uint32_t crcTable[256];

static bool fillCrcTable() {
  for (uint32_t i = 0; i < 256; i++) {
    uint32_t c = i;
    for (int bit = 0; bit < 8; bit++) c = (c & 1) ? (c >> 1) ^ 0x82f63b78u : c >> 1;
    crcTable[i] = c;
  }
  return true;
}
static const bool crcTableFilled = fillCrcTable();

__attribute__((target("sse4.2"))) static uint64_t crcByInstruction(uint64_t crc, uint64_t v) {
  return __builtin_ia32_crc32di(crc, v);
}

static uint64_t crcBySoftware(uint64_t crc, uint64_t v) {
  uint32_t c = (uint32_t)crc;
  for (int i = 0; i < 8; i++, v >>= 8) c = crcTable[(c ^ v) & 0xff] ^ (c >> 8);
  return c;
}

static bool cpuHasCrc() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("sse4.2");
}
static const bool crcInstruction = cpuHasCrc();

static uint64_t crc64(uint64_t crc, uint64_t v) { return crcInstruction ? crcByInstruction(crc, v) : crcBySoftware(crc, v); }

// The 256-bit hash of at least 240 bytes.
static void cityHashCrc256Long(const unsigned char* s, size_t len, uint32_t seed, uint64_t result[4]) {
  uint64_t a = load64(s + 56) + k0;
  uint64_t b = load64(s + 96) + k0;
  uint64_t c = result[0] = hash16(b, len);
  uint64_t d = result[1] = load64(s + 120) * k0 + len;
  uint64_t e = load64(s + 184) + seed;
  uint64_t f = seed, g = 0, h = 0, i = 0, j = 0;
  uint64_t t = c + d;
  // One 40-byte step; z flips the rotations of every other step.
  auto step = [&](uint64_t multiplier, int z) {
    const uint64_t oldA = a;
    a = rotateRight(b, 41 ^ z) * multiplier + load64(s);
    b = rotateRight(c, 27 ^ z) * multiplier + load64(s + 8);
    c = rotateRight(d, 41 ^ z) * multiplier + load64(s + 16);
    d = rotateRight(e, 33 ^ z) * multiplier + load64(s + 24);
    e = rotateRight(t, 25 ^ z) * multiplier + load64(s + 32);
    t = oldA;
    f = crc64(f, a);
    g = crc64(g, b);
    h = crc64(h, c);
    i = crc64(i, d);
    j = crc64(j, e);
    s += 40;
  };
  size_t rounds = len / 240;
  len -= rounds * 240;
  do {
    for (int k = 0; k < 3; k++) {
      step(1, 1);
      step(k0, 0);
    }
  } while (--rounds > 0);
  while (len >= 40) {
    step(k0, 0);
    len -= 40;
  }
  if (len > 0) {
    s = s + len - 40;
    step(k0, 0);
  }
  j += i << 32;
  a = hash16(a, j);
  h += g << 32;
  b += h;
  c = hash16(c, f) + i;
  d = hash16(d, e + result[0]);
  j += e;
  i += hash16(h, t);
  e = hash16(a, d) + j;
  f = hash16(b, c) + a;
  g = hash16(j, i) + c;
  result[0] = e + f + g + h;
  a = shiftMix((a + g) * k0) * k0 + b;
  result[1] += a + result[0];
  a = shiftMix(a * k0) * k0 + c;
  result[2] = a + result[1];
  a = shiftMix((a + e) * k0) * k0;
  result[3] = a + result[2];
}

void cityHashCrc256(const unsigned char* s, size_t len, uint64_t result[4]) {
  if (len >= 240) return cityHashCrc256Long(s, len, 0, result);
  unsigned char padded[240] = {};
  if (len > 0) std::memcpy(padded, s, len);
  cityHashCrc256Long(padded, 240, ~(uint32_t)len, result);
}

void cityHashCrc128(const unsigned char* s, size_t len, uint64_t result[2]) {
  if (len <= 900) return cityHash128(s, len, result);
  uint64_t wide[4];
  cityHashCrc256(s, len, wide);
  result[0] = wide[2];
  result[1] = wide[3];
}

void tableChecksum(const unsigned char* data, size_t size, uint64_t result[2]) {
  const size_t piece = size_t(1) << 24;
  const size_t pieces = (size + piece - 1) / piece;
  std::vector<uint64_t> hashes(4 * pieces + 4);
  for (size_t k = 0; k < pieces; k++) {
    const size_t start = k * piece;
    cityHashCrc256(data + start, size - start < piece ? size - start : piece, &hashes[4 * k]);
  }
  cityHashCrc128((const unsigned char*)hashes.data(), 32 * pieces, result);
}
