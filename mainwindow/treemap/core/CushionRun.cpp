#include "mainwindow/treemap/core/detail/CushionRun.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// GCC 12's AVX-512 intrinsics start from deliberately undefined vectors, which its
// flow analysis then reports once they are inlined into our code.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#pragma GCC diagnostic pop
#define VELTRUM_CUSHION_X86 1
#endif

namespace veltrum::mainwindow::treemap {
namespace {

// 1 / sqrt(q): the float's bit pattern halved and subtracted from a constant gives a
// first guess within 3.5 %, and one Newton step brings it within 0.18 %: cheaper than a
// square root and a division, and the cushions' look was made with this approximation.
// All in float: a step in double precision only rounds differently, by about 1e-7.
constexpr std::uint32_t kInverseSqrtMagic = 0x5F3759DF;

float InverseSqrt(float q) {
  const float r0 = std::bit_cast<float>(kInverseSqrtMagic - (std::bit_cast<std::uint32_t>(q) >> 1));
  return r0 * (1.5f - 0.5f * q * r0 * r0);
}

// Intensities are held to 0..256 before they scale a channel (0..255), and the scaled
// channel, truncated, to 255: the same bytes as holding channel x intensity to 0..255
// and truncating it, in two operations per pixel rather than two per channel. A NaN
// (only from corrupt coefficients) gives 0.
float HeldIntensity(float intensity) {
  intensity = intensity > 0.0f ? intensity : 0.0f;
  return intensity < 256.0f ? intensity : 256.0f;
}

std::uint32_t Channel(float channel, float held) {
  return std::min(static_cast<std::uint32_t>(static_cast<int>(channel * held)), std::uint32_t{255});
}

// Pixels are stored four bytes at a time, each store's fourth byte overwritten by the
// next pixel; the last stores three, so nothing past the row is touched.
void StorePixel(std::uint8_t* at, std::uint32_t pixel, bool last) {
  static_assert(std::endian::native == std::endian::little);
  std::memcpy(at, &pixel, last ? 3 : 4);
}

void RowScalar(const TCushionRow& row, int from, int count, bool pairs, const TCushionColor& color,
               std::uint8_t* bgr) {
  std::uint32_t pixel = 0;
  for (int i = 0; i < count; ++i) {
    if (!pairs || i % 2 == 0) pixel = CushionPixel(color, CushionIntensity(row, CushionLight(row, from + i)));
    StorePixel(bgr + 3 * i, pixel, i + 1 == count);
  }
}

#if VELTRUM_CUSHION_X86

// The vector kernels: CushionIntensity(CushionLight(x)) and CushionPixel on 8 (AVX2) or
// 16 (AVX-512) columns at once, operation by operation as the scalar code, with two
// exact rewrites: nx = -(2 s2x x + s1x) is taken as (-2 s2x) x + (-s1x) (negation is
// exact), and x + 0.5 is stepped by whole numbers (exact far beyond any bitmap's
// width). min(v, c) is v < c ? v : c and max(v, c) v > c ? v : c in both (a NaN gives
// c). The channels are scaled from the held intensity and packed with unsigned
// saturation, which holds them to 255; each 128-bit block then has its 4 pixels' blue,
// green and red in its first 12 bytes and is stored 16 bytes wide: the next block's
// store overwrites the 4 spare bytes, and the last block's land on the row's next pixels.
// So a group is stored in place only while at least two more pixels of the row follow
// it; the row's last groups go through a spare buffer, of which the row's own pixels are
// copied. In pairs mode a group computes even columns only and stores each value twice.
// The two widths are two texts of the same steps: the instruction set a function may use
// is fixed per function, and the compilers refuse to inline wider intrinsics into one
// shared template.

#define VELTRUM_AVX2 __attribute__((target("avx2")))
#define VELTRUM_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline
#define VELTRUM_AVX512 __attribute__((target("avx512f,avx512bw")))
#define VELTRUM_AVX512_INLINE __attribute__((target("avx512f,avx512bw"), always_inline)) inline

struct TRowLanes8 {
  __m256 MinusTwoS2x, MinusS1x, D, Ey, Lx, Is, Ia, Brightness, Edge, Red, Green, Blue;
};

VELTRUM_AVX2_INLINE TRowLanes8 Lanes8(const TCushionRow& row, const TCushionColor& color) {
  return {_mm256_set1_ps(-2 * row.S2x), _mm256_set1_ps(-row.S1x), _mm256_set1_ps(row.D),
          _mm256_set1_ps(row.Ey),       _mm256_set1_ps(row.Lx),   _mm256_set1_ps(row.Is),
          _mm256_set1_ps(row.Ia),       _mm256_set1_ps(row.Brightness), _mm256_set1_ps(row.Edge),
          _mm256_set1_ps(color.R),      _mm256_set1_ps(color.G),  _mm256_set1_ps(color.B)};
}

VELTRUM_AVX2_INLINE __m256 Intensities8(const TRowLanes8& k, __m256 x) {
  const __m256 half = _mm256_set1_ps(0.5f);
  const __m256 nx = _mm256_add_ps(_mm256_mul_ps(k.MinusTwoS2x, x), k.MinusS1x);
  const __m256 q = _mm256_add_ps(_mm256_mul_ps(nx, nx), k.D);
  const __m256i magic = _mm256_set1_epi32(static_cast<int>(kInverseSqrtMagic));
  const __m256 r0 = _mm256_castsi256_ps(_mm256_sub_epi32(magic, _mm256_srli_epi32(_mm256_castps_si256(q), 1)));
  const __m256 newton = _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(half, q), r0), r0);
  const __m256 r = _mm256_mul_ps(r0, _mm256_sub_ps(_mm256_set1_ps(1.5f), newton));
  const __m256 cosine = _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(nx, k.Lx), k.Ey), r);
  const __m256 light = _mm256_min_ps(cosine, _mm256_set1_ps(1.0f));
  return _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(k.Is, _mm256_mul_ps(light, k.Edge)), k.Ia), k.Brightness);
}

VELTRUM_AVX2_INLINE void Store8(std::uint8_t* bgr, const TRowLanes8& k, __m256 intensity) {
  const __m256 held = _mm256_min_ps(_mm256_max_ps(intensity, _mm256_setzero_ps()), _mm256_set1_ps(256.0f));
  const __m256i b = _mm256_cvttps_epi32(_mm256_mul_ps(k.Blue, held));
  const __m256i g = _mm256_cvttps_epi32(_mm256_mul_ps(k.Green, held));
  const __m256i r = _mm256_cvttps_epi32(_mm256_mul_ps(k.Red, held));
  // Per 128-bit block: b0..b3 g0..g3 r0..r3 and four zero bytes, then interleaved.
  const __m256i bytes = _mm256_packus_epi16(_mm256_packus_epi32(b, g), _mm256_packus_epi32(r, _mm256_setzero_si256()));
  const __m256i interleave = _mm256_broadcastsi128_si256(_mm_setr_epi8(0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1));
  const __m256i pixels = _mm256_shuffle_epi8(bytes, interleave);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(bgr), _mm256_castsi256_si128(pixels));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(bgr + 12), _mm256_extracti128_si256(pixels, 1));
}

// One group: 8 columns, or in pairs mode 8 even columns, each stored twice.
template <bool Pairs>
VELTRUM_AVX2_INLINE void Group8(std::uint8_t* out, const TRowLanes8& k, __m256 x) {
  const __m256 v = Intensities8(k, x);
  if constexpr (Pairs) {
    Store8(out, k, _mm256_permutevar8x32_ps(v, _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3)));
    Store8(out + 24, k, _mm256_permutevar8x32_ps(v, _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7)));
  } else {
    Store8(out, k, v);
  }
}

template <bool Pairs>
VELTRUM_AVX2_INLINE void Row8(const TCushionRow& row, int from, int count, const TCushionColor& color,
                              std::uint8_t* bgr) {
  const TRowLanes8 k = Lanes8(row, color);
  constexpr int step = Pairs ? 16 : 8;
  const __m256 columns = Pairs ? _mm256_setr_ps(0, 2, 4, 6, 8, 10, 12, 14) : _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256 advance = _mm256_set1_ps(static_cast<float>(step));
  __m256 x = _mm256_add_ps(_mm256_set1_ps(static_cast<float>(from) + 0.5f), columns);
  int i = 0;
  for (; i + step + 2 <= count; i += step, x = _mm256_add_ps(x, advance)) Group8<Pairs>(bgr + 3 * i, k, x);
  std::uint8_t spare[3 * step + 4];
  for (; i < count; i += step, x = _mm256_add_ps(x, advance)) {
    Group8<Pairs>(spare, k, x);
    std::memcpy(bgr + 3 * i, spare, 3 * static_cast<std::size_t>(std::min(step, count - i)));
  }
}

VELTRUM_AVX2 void RowAvx2(const TCushionRow& row, int from, int count, bool pairs, const TCushionColor& color,
                          std::uint8_t* bgr) {
  pairs ? Row8<true>(row, from, count, color, bgr) : Row8<false>(row, from, count, color, bgr);
}

struct TRowLanes16 {
  __m512 MinusTwoS2x, MinusS1x, D, Ey, Lx, Is, Ia, Brightness, Edge, Red, Green, Blue;
};

VELTRUM_AVX512_INLINE TRowLanes16 Lanes16(const TCushionRow& row, const TCushionColor& color) {
  return {_mm512_set1_ps(-2 * row.S2x), _mm512_set1_ps(-row.S1x), _mm512_set1_ps(row.D),
          _mm512_set1_ps(row.Ey),       _mm512_set1_ps(row.Lx),   _mm512_set1_ps(row.Is),
          _mm512_set1_ps(row.Ia),       _mm512_set1_ps(row.Brightness), _mm512_set1_ps(row.Edge),
          _mm512_set1_ps(color.R),      _mm512_set1_ps(color.G),  _mm512_set1_ps(color.B)};
}

VELTRUM_AVX512_INLINE __m512 Intensities16(const TRowLanes16& k, __m512 x) {
  const __m512 half = _mm512_set1_ps(0.5f);
  const __m512 nx = _mm512_add_ps(_mm512_mul_ps(k.MinusTwoS2x, x), k.MinusS1x);
  const __m512 q = _mm512_add_ps(_mm512_mul_ps(nx, nx), k.D);
  const __m512i magic = _mm512_set1_epi32(static_cast<int>(kInverseSqrtMagic));
  const __m512 r0 = _mm512_castsi512_ps(_mm512_sub_epi32(magic, _mm512_srli_epi32(_mm512_castps_si512(q), 1)));
  const __m512 newton = _mm512_mul_ps(_mm512_mul_ps(_mm512_mul_ps(half, q), r0), r0);
  const __m512 r = _mm512_mul_ps(r0, _mm512_sub_ps(_mm512_set1_ps(1.5f), newton));
  const __m512 cosine = _mm512_mul_ps(_mm512_add_ps(_mm512_mul_ps(nx, k.Lx), k.Ey), r);
  const __m512 light = _mm512_min_ps(cosine, _mm512_set1_ps(1.0f));
  return _mm512_mul_ps(_mm512_add_ps(_mm512_mul_ps(k.Is, _mm512_mul_ps(light, k.Edge)), k.Ia), k.Brightness);
}

VELTRUM_AVX512_INLINE void Store16(std::uint8_t* bgr, const TRowLanes16& k, __m512 intensity) {
  const __m512 held = _mm512_min_ps(_mm512_max_ps(intensity, _mm512_setzero_ps()), _mm512_set1_ps(256.0f));
  const __m512i b = _mm512_cvttps_epi32(_mm512_mul_ps(k.Blue, held));
  const __m512i g = _mm512_cvttps_epi32(_mm512_mul_ps(k.Green, held));
  const __m512i r = _mm512_cvttps_epi32(_mm512_mul_ps(k.Red, held));
  const __m512i bytes = _mm512_packus_epi16(_mm512_packus_epi32(b, g), _mm512_packus_epi32(r, _mm512_setzero_si512()));
  const __m512i interleave = _mm512_broadcast_i32x4(_mm_setr_epi8(0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1));
  const __m512i pixels = _mm512_shuffle_epi8(bytes, interleave);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(bgr), _mm512_castsi512_si128(pixels));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(bgr + 12), _mm512_extracti32x4_epi32(pixels, 1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(bgr + 24), _mm512_extracti32x4_epi32(pixels, 2));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(bgr + 36), _mm512_extracti32x4_epi32(pixels, 3));
}

// A group: 16 columns, or in pairs mode 16 even columns, each stored twice.
template <bool Pairs>
VELTRUM_AVX512_INLINE void Group16(std::uint8_t* out, const TRowLanes16& k, __m512 x) {
  const __m512 v = Intensities16(k, x);
  if constexpr (Pairs) {
    Store16(out, k, _mm512_permutexvar_ps(_mm512_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7), v));
    Store16(out + 48, k,
            _mm512_permutexvar_ps(_mm512_setr_epi32(8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15), v));
  } else {
    Store16(out, k, v);
  }
}

template <bool Pairs>
VELTRUM_AVX512_INLINE void Row16(const TCushionRow& row, int from, int count, const TCushionColor& color,
                                 std::uint8_t* bgr) {
  const TRowLanes16 k = Lanes16(row, color);
  constexpr int step = Pairs ? 32 : 16;
  const __m512 columns = Pairs ? _mm512_setr_ps(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30)
                               : _mm512_setr_ps(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m512 advance = _mm512_set1_ps(static_cast<float>(step));
  __m512 x = _mm512_add_ps(_mm512_set1_ps(static_cast<float>(from) + 0.5f), columns);
  int i = 0;
  for (; i + step + 2 <= count; i += step, x = _mm512_add_ps(x, advance)) Group16<Pairs>(bgr + 3 * i, k, x);
  std::uint8_t spare[3 * step + 4];
  for (; i < count; i += step, x = _mm512_add_ps(x, advance)) {
    Group16<Pairs>(spare, k, x);
    std::memcpy(bgr + 3 * i, spare, 3 * static_cast<std::size_t>(std::min(step, count - i)));
  }
}

VELTRUM_AVX512 void RowAvx512(const TCushionRow& row, int from, int count, bool pairs, const TCushionColor& color,
                              std::uint8_t* bgr) {
  pairs ? Row16<true>(row, from, count, color, bgr) : Row16<false>(row, from, count, color, bgr);
}

#endif

}  // namespace

float CushionLight(const TCushionRow& row, int x) {
  const float nx = -(2 * row.S2x * (static_cast<float>(x) + 0.5f) + row.S1x);
  const float q = nx * nx + row.D;
  return std::min(1.0f, (nx * row.Lx + row.Ey) * InverseSqrt(q));
}

float CushionIntensity(const TCushionRow& row, float light) {
  return (row.Is * (light * row.Edge) + row.Ia) * row.Brightness;
}

std::uint32_t CushionPixel(const TCushionColor& color, float intensity) {
  const float held = HeldIntensity(intensity);
  return Channel(color.B, held) | Channel(color.G, held) << 8 | Channel(color.R, held) << 16;
}

void FillCushionPixels(std::uint8_t* bgr, int count, std::uint32_t pixel) {
  for (int i = 0; i < count; ++i) StorePixel(bgr + 3 * i, pixel, i + 1 == count);
}

std::vector<TCushionKernel> CushionKernels() {
  std::vector<TCushionKernel> kernels;
#if VELTRUM_CUSHION_X86
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) kernels.push_back({"avx512", RowAvx512});
  if (__builtin_cpu_supports("avx2")) kernels.push_back({"avx2", RowAvx2});
#endif
  kernels.push_back({"scalar", RowScalar});
  return kernels;
}

TCushionRowKernel FastestCushionKernel() {
  static const TCushionRowKernel fastest = CushionKernels().front().Shade;
  return fastest;
}

}  // namespace veltrum::mainwindow::treemap
