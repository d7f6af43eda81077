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
//
// The steps are written once (Row, Group, Intensities, StorePixels) over either width:
// their arithmetic in the compilers' vector extensions, and what is a width's own in the
// operations of TAvx2 and TAvx512, each one or a few instructions of its set. A compiler takes
// a function of an instruction set only into one of the same set, so the steps have none
// of their own: they are always taken into the entry point of their width, which is of
// its set, and the operations then into it too (flatten). The vectors go to and from the
// operations in structures, which every set passes alike.

#define VELTRUM_AVX2 __attribute__((target("avx2")))
#define VELTRUM_AVX512 __attribute__((target("avx512f,avx512bw")))
#define VELTRUM_STEPS __attribute__((always_inline)) inline

// The steps' arithmetic, on the vectors of either width's structures: the compilers'
// vector extensions, in which the sets' own intrinsics are written.
template <typename Lanes>
concept VectorLanes = requires(const Lanes& a) { Lanes{a.v * a.v + a.v - a.v}; };

template <VectorLanes Lanes>
VELTRUM_STEPS Lanes operator+(const Lanes& a, const Lanes& b) {
  return {a.v + b.v};
}
template <VectorLanes Lanes>
VELTRUM_STEPS Lanes operator-(const Lanes& a, const Lanes& b) {
  return {a.v - b.v};
}
template <VectorLanes Lanes>
VELTRUM_STEPS Lanes operator*(const Lanes& a, const Lanes& b) {
  return {a.v * b.v};
}

struct TAvx2 {
  struct Float {
    __m256 v;
  };
  using Words = std::uint32_t __attribute__((vector_size(32)));
  static constexpr int kLanes = 8;

  static VELTRUM_AVX2 Float Splat(float value) { return {_mm256_set1_ps(value)}; }
  static VELTRUM_AVX2 Float Columns(bool pairs) {
    return {pairs ? _mm256_setr_ps(0, 2, 4, 6, 8, 10, 12, 14) : _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7)};
  }
  static VELTRUM_AVX2 Float Min(const Float& a, const Float& b) { return {_mm256_min_ps(a.v, b.v)}; }
  static VELTRUM_AVX2 Float Max(const Float& a, const Float& b) { return {_mm256_max_ps(a.v, b.v)}; }
  // The lanes of the first (half 0) or the second half, each twice.
  static VELTRUM_AVX2 Float Doubled(const Float& lanes, int half) {
    return {_mm256_permutevar8x32_ps(lanes.v, half == 0 ? _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3)
                                                        : _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7))};
  }
  // The channels, truncated, packed with unsigned saturation and stored 3 bytes a pixel
  // (per 128-bit block: b0..b3 g0..g3 r0..r3 and four zero bytes, then interleaved).
  static VELTRUM_AVX2 void Store(std::uint8_t* bgr, const Float& blue, const Float& green, const Float& red) {
    const __m256i b = _mm256_cvttps_epi32(blue.v);
    const __m256i g = _mm256_cvttps_epi32(green.v);
    const __m256i r = _mm256_cvttps_epi32(red.v);
    const __m256i bytes = _mm256_packus_epi16(_mm256_packus_epi32(b, g), _mm256_packus_epi32(r, _mm256_setzero_si256()));
    const __m256i interleave = _mm256_broadcastsi128_si256(_mm_setr_epi8(0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1));
    const __m256i pixels = _mm256_shuffle_epi8(bytes, interleave);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bgr), _mm256_castsi256_si128(pixels));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bgr + 12), _mm256_extracti128_si256(pixels, 1));
  }
};

struct TAvx512 {
  struct Float {
    __m512 v;
  };
  using Words = std::uint32_t __attribute__((vector_size(64)));
  static constexpr int kLanes = 16;

  static VELTRUM_AVX512 Float Splat(float value) { return {_mm512_set1_ps(value)}; }
  static VELTRUM_AVX512 Float Columns(bool pairs) {
    return {pairs ? _mm512_setr_ps(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30)
                  : _mm512_setr_ps(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)};
  }
  static VELTRUM_AVX512 Float Min(const Float& a, const Float& b) { return {_mm512_min_ps(a.v, b.v)}; }
  static VELTRUM_AVX512 Float Max(const Float& a, const Float& b) { return {_mm512_max_ps(a.v, b.v)}; }
  static VELTRUM_AVX512 Float Doubled(const Float& lanes, int half) {
    return {_mm512_permutexvar_ps(half == 0 ? _mm512_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7)
                                            : _mm512_setr_epi32(8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15),
                                  lanes.v)};
  }
  static VELTRUM_AVX512 void Store(std::uint8_t* bgr, const Float& blue, const Float& green, const Float& red) {
    const __m512i b = _mm512_cvttps_epi32(blue.v);
    const __m512i g = _mm512_cvttps_epi32(green.v);
    const __m512i r = _mm512_cvttps_epi32(red.v);
    const __m512i bytes = _mm512_packus_epi16(_mm512_packus_epi32(b, g), _mm512_packus_epi32(r, _mm512_setzero_si512()));
    const __m512i interleave = _mm512_broadcast_i32x4(_mm_setr_epi8(0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1));
    const __m512i pixels = _mm512_shuffle_epi8(bytes, interleave);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bgr), _mm512_castsi512_si128(pixels));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bgr + 12), _mm512_extracti32x4_epi32(pixels, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bgr + 24), _mm512_extracti32x4_epi32(pixels, 2));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bgr + 36), _mm512_extracti32x4_epi32(pixels, 3));
  }
};

template <typename W>
struct TRowLanes {
  typename W::Float MinusTwoS2x, MinusS1x, D, Ey, Lx, Is, Ia, Brightness, Edge, Red, Green, Blue;
  typename W::Float Half, ThreeHalves, One, Zero, Ceiling;  // Ceiling: what intensities are held to

  VELTRUM_STEPS TRowLanes(const TCushionRow& row, const TCushionColor& color)
      : MinusTwoS2x(W::Splat(-2 * row.S2x)), MinusS1x(W::Splat(-row.S1x)), D(W::Splat(row.D)),
        Ey(W::Splat(row.Ey)), Lx(W::Splat(row.Lx)), Is(W::Splat(row.Is)), Ia(W::Splat(row.Ia)),
        Brightness(W::Splat(row.Brightness)), Edge(W::Splat(row.Edge)), Red(W::Splat(color.R)),
        Green(W::Splat(color.G)), Blue(W::Splat(color.B)),
        Half(W::Splat(0.5f)), ThreeHalves(W::Splat(1.5f)), One(W::Splat(1.0f)), Zero(W::Splat(0.0f)),
        Ceiling(W::Splat(256.0f)) {}
};

// The first guess of 1 / sqrt(q) on every lane: the magic number less q's bits halved.
template <typename W>
VELTRUM_STEPS typename W::Float FirstGuess(const typename W::Float& q) {
  using Words = typename W::Words;
  return {(decltype(q.v))(Words{} + kInverseSqrtMagic - ((Words)q.v >> 1))};
}

template <typename W>
VELTRUM_STEPS typename W::Float Intensities(const TRowLanes<W>& k, const typename W::Float& x) {
  using Float = typename W::Float;
  const Float nx = k.MinusTwoS2x * x + k.MinusS1x;
  const Float q = nx * nx + k.D;
  const Float r0 = FirstGuess<W>(q);
  const Float r = r0 * (k.ThreeHalves - k.Half * q * r0 * r0);
  const Float light = W::Min((nx * k.Lx + k.Ey) * r, k.One);
  return (k.Is * (light * k.Edge) + k.Ia) * k.Brightness;
}

template <typename W>
VELTRUM_STEPS void StorePixels(std::uint8_t* bgr, const TRowLanes<W>& k, const typename W::Float& intensity) {
  const typename W::Float held = W::Min(W::Max(intensity, k.Zero), k.Ceiling);
  W::Store(bgr, k.Blue * held, k.Green * held, k.Red * held);
}

// One group: W::kLanes columns, or in pairs mode as many even columns, each stored twice.
template <typename W, bool Pairs>
VELTRUM_STEPS void Group(std::uint8_t* out, const TRowLanes<W>& k, const typename W::Float& x) {
  const typename W::Float v = Intensities(k, x);
  if constexpr (Pairs) {
    StorePixels(out, k, W::Doubled(v, 0));
    StorePixels(out + 3 * W::kLanes, k, W::Doubled(v, 1));
  } else {
    StorePixels(out, k, v);
  }
}

template <typename W, bool Pairs>
VELTRUM_STEPS void Row(const TCushionRow& row, int from, int count, const TCushionColor& color, std::uint8_t* bgr) {
  using Float = typename W::Float;
  const TRowLanes<W> k(row, color);
  constexpr int step = Pairs ? 2 * W::kLanes : W::kLanes;
  const Float advance = W::Splat(static_cast<float>(step));
  Float x = W::Splat(static_cast<float>(from) + 0.5f) + W::Columns(Pairs);
  int i = 0;
  for (; i + step + 2 <= count; i += step, x = x + advance) Group<W, Pairs>(bgr + 3 * i, k, x);
  std::uint8_t spare[3 * step + 4];
  for (; i < count; i += step, x = x + advance) {
    Group<W, Pairs>(spare, k, x);
    std::memcpy(bgr + 3 * i, spare, 3 * static_cast<std::size_t>(std::min(step, count - i)));
  }
}

__attribute__((target("avx2"), flatten)) void RowAvx2(const TCushionRow& row, int from, int count, bool pairs,
                                                      const TCushionColor& color, std::uint8_t* bgr) {
  pairs ? Row<TAvx2, true>(row, from, count, color, bgr) : Row<TAvx2, false>(row, from, count, color, bgr);
}

__attribute__((target("avx512f,avx512bw"), flatten)) void RowAvx512(const TCushionRow& row, int from, int count,
                                                                    bool pairs, const TCushionColor& color,
                                                                    std::uint8_t* bgr) {
  pairs ? Row<TAvx512, true>(row, from, count, color, bgr) : Row<TAvx512, false>(row, from, count, color, bgr);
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
