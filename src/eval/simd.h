// The small vector wrapper the network's arithmetic is written over, in two
// kinds with the same lanes and the same numbers: AVX2 registers, where the
// build has them, and plain arrays, which the compiler vectorises as it can.
// A kernel is a template over the kind (Avx2Vectors or PlainVectors), so one
// loop serves both and a test compares them; NativeVectors is the build's.
//
// Integer lanes wrap as the processor's do (16-bit adds and the 32-bit sums
// of madd16), so both kinds give the same numbers for any weights; float
// lanes differ at most in rounding (a fused multiply-add where AVX2 has one).
// Also here: storage aligned to whole cache lines for the weights.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#ifdef __AVX2__
#include <immintrin.h>
#endif

// The lanes of one vector of each element type.
const int lanes16 = 16;
const int lanes32 = 8;

// Plain arrays of the AVX2 registers' lanes.
struct PlainVectors {
  struct I16 {
    int16_t v[lanes16];
  };
  struct I32 {
    int32_t v[lanes32];
  };
  struct F32 {
    float v[lanes32];
  };
  static I16 load16(const int16_t* p) {
    I16 r;
    for (int i = 0; i < lanes16; i++) r.v[i] = p[i];
    return r;
  }
  static void store16(int16_t* p, I16 a) {
    for (int i = 0; i < lanes16; i++) p[i] = a.v[i];
  }
  static I16 add16(I16 a, I16 b) {
    for (int i = 0; i < lanes16; i++) a.v[i] = (int16_t)(a.v[i] + b.v[i]);
    return a;
  }
  static I16 sub16(I16 a, I16 b) {
    for (int i = 0; i < lanes16; i++) a.v[i] = (int16_t)(a.v[i] - b.v[i]);
    return a;
  }
  // Each lane clipped to [0, high].
  static I16 clip16(I16 a, int16_t high) {
    for (int i = 0; i < lanes16; i++) a.v[i] = a.v[i] < 0 ? 0 : a.v[i] > high ? high : a.v[i];
    return a;
  }
  // The low 16 bits of each lane's product.
  static I16 mullo16(I16 a, I16 b) {
    for (int i = 0; i < lanes16; i++) a.v[i] = (int16_t)(a.v[i] * b.v[i]);
    return a;
  }
  // Products of neighbouring lanes summed in pairs into 32 bits.
  static I32 madd16(I16 a, I16 b) {
    I32 r;
    for (int i = 0; i < lanes32; i++)
      r.v[i] = (int32_t)(uint32_t)((int64_t)a.v[2 * i] * b.v[2 * i] + (int64_t)a.v[2 * i + 1] * b.v[2 * i + 1]);
    return r;
  }
  static I32 zero32() { return I32{}; }
  static I32 add32(I32 a, I32 b) {
    for (int i = 0; i < lanes32; i++) a.v[i] = (int32_t)((uint32_t)a.v[i] + (uint32_t)b.v[i]);
    return a;
  }
  static int32_t sum32(I32 a) {
    uint32_t s = 0;
    for (int i = 0; i < lanes32; i++) s += (uint32_t)a.v[i];
    return (int32_t)s;
  }

  static F32 loadf(const float* p) {
    F32 r;
    for (int i = 0; i < lanes32; i++) r.v[i] = p[i];
    return r;
  }
  static void storef(float* p, F32 a) {
    for (int i = 0; i < lanes32; i++) p[i] = a.v[i];
  }
  static F32 setf(float x) {
    F32 r;
    for (int i = 0; i < lanes32; i++) r.v[i] = x;
    return r;
  }
  static F32 zerof() { return setf(0.0f); }
  static F32 addf(F32 a, F32 b) {
    for (int i = 0; i < lanes32; i++) a.v[i] += b.v[i];
    return a;
  }
  static F32 mulf(F32 a, F32 b) {
    for (int i = 0; i < lanes32; i++) a.v[i] *= b.v[i];
    return a;
  }
  // a * b + c.
  static F32 muladdf(F32 a, F32 b, F32 c) {
    for (int i = 0; i < lanes32; i++) a.v[i] = a.v[i] * b.v[i] + c.v[i];
    return a;
  }
  // Each lane clipped to [0, 1].
  static F32 clipf(F32 a) {
    for (int i = 0; i < lanes32; i++) a.v[i] = a.v[i] < 0.0f ? 0.0f : a.v[i] > 1.0f ? 1.0f : a.v[i];
    return a;
  }
  // a where x is below 1, 0 elsewhere.
  static F32 belowOnef(F32 a, F32 x) {
    for (int i = 0; i < lanes32; i++) a.v[i] = x.v[i] < 1.0f ? a.v[i] : 0.0f;
    return a;
  }
  static float sumf(F32 a) {
    float s = 0;
    for (int i = 0; i < lanes32; i++) s += a.v[i];
    return s;
  }
};

#ifdef __AVX2__
// AVX2 registers; loads and stores need no alignment.
struct Avx2Vectors {
  using I16 = __m256i;
  using I32 = __m256i;
  using F32 = __m256;
  static I16 load16(const int16_t* p) { return _mm256_loadu_si256((const __m256i*)p); }
  static void store16(int16_t* p, I16 a) { _mm256_storeu_si256((__m256i*)p, a); }
  static I16 add16(I16 a, I16 b) { return _mm256_add_epi16(a, b); }
  static I16 sub16(I16 a, I16 b) { return _mm256_sub_epi16(a, b); }
  static I16 clip16(I16 a, int16_t high) {
    return _mm256_min_epi16(_mm256_max_epi16(a, _mm256_setzero_si256()), _mm256_set1_epi16(high));
  }
  static I16 mullo16(I16 a, I16 b) { return _mm256_mullo_epi16(a, b); }
  static I32 madd16(I16 a, I16 b) { return _mm256_madd_epi16(a, b); }
  static I32 zero32() { return _mm256_setzero_si256(); }
  static I32 add32(I32 a, I32 b) { return _mm256_add_epi32(a, b); }
  static int32_t sum32(I32 a) {
    __m128i s = _mm_add_epi32(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0x4e));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0xb1));
    return _mm_cvtsi128_si32(s);
  }

  static F32 loadf(const float* p) { return _mm256_loadu_ps(p); }
  static void storef(float* p, F32 a) { _mm256_storeu_ps(p, a); }
  static F32 setf(float x) { return _mm256_set1_ps(x); }
  static F32 zerof() { return _mm256_setzero_ps(); }
  static F32 addf(F32 a, F32 b) { return _mm256_add_ps(a, b); }
  static F32 mulf(F32 a, F32 b) { return _mm256_mul_ps(a, b); }
  static F32 muladdf(F32 a, F32 b, F32 c) { return _mm256_fmadd_ps(a, b, c); }
  static F32 clipf(F32 a) { return _mm256_min_ps(_mm256_max_ps(a, _mm256_setzero_ps()), _mm256_set1_ps(1.0f)); }
  static F32 belowOnef(F32 a, F32 x) { return _mm256_and_ps(a, _mm256_cmp_ps(x, _mm256_set1_ps(1.0f), _CMP_LT_OQ)); }
  static float sumf(F32 a) {
    const __m128 half = _mm_add_ps(_mm256_castps256_ps128(a), _mm256_extractf128_ps(a, 1));
    const __m128 pair = _mm_add_ps(half, _mm_movehl_ps(half, half));
    return _mm_cvtss_f32(_mm_add_ss(pair, _mm_shuffle_ps(pair, pair, 1)));
  }
};
using NativeVectors = Avx2Vectors;
#else
using NativeVectors = PlainVectors;
#endif

// Bytes of a cache line, the alignment of the weights and accumulators.
const size_t cacheLineBytes = 64;

// An allocator of memory aligned to cache lines, for std::vector.
template <class T>
struct LineAligned {
  using value_type = T;
  LineAligned() = default;
  template <class U>
  LineAligned(const LineAligned<U>&) {}
  T* allocate(size_t n) { return (T*)::operator new(n * sizeof(T), std::align_val_t(cacheLineBytes)); }
  void deallocate(T* p, size_t) { ::operator delete(p, std::align_val_t(cacheLineBytes)); }
  template <class U>
  bool operator==(const LineAligned<U>&) const { return true; }
  template <class U>
  bool operator!=(const LineAligned<U>&) const { return false; }
};
// A vector whose values start on a cache line.
template <class T>
using AlignedVector = std::vector<T, LineAligned<T>>;
