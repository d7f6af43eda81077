// Conversion between doubles and the 80-bit extended form, done on the bit patterns.
#include "storage/detail/ExtendedFloat.h"

#include <bit>
#include <limits>

namespace veltrum::storage::detail {
namespace {

constexpr int kExtendedBias = 16383;
constexpr int kDoubleBias = 1023;

Extended80 Pack(bool negative, uint16_t exponent, uint64_t significand) {
  Extended80 bytes{};
  for (int i = 0; i < 8; ++i) bytes[i] = uint8_t(significand >> (8 * i));
  const uint16_t top = uint16_t(exponent | (negative ? 0x8000 : 0));
  bytes[8] = uint8_t(top);
  bytes[9] = uint8_t(top >> 8);
  return bytes;
}

}  // namespace

Extended80 DoubleToExtended(double value) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const int exponent = int((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
  if (exponent == 0x7FF) {
    // Infinity keeps only the integer bit; a NaN is quiet with its payload moved up.
    const uint64_t significand =
        fraction == 0 ? uint64_t(1) << 63 : (uint64_t(3) << 62) | (fraction << 11);
    return Pack(negative, 0x7FFF, significand);
  }
  if (exponent == 0) {
    if (fraction == 0) return Pack(negative, 0, 0);
    // Subnormal: fraction * 2^-1074; normalise so the integer bit is set.
    const int zeros = std::countl_zero(fraction);
    const int unbiased = (63 - zeros) - 1074;
    return Pack(negative, uint16_t(unbiased + kExtendedBias), fraction << zeros);
  }
  return Pack(negative, uint16_t(exponent - kDoubleBias + kExtendedBias),
              (uint64_t(1) << 63) | (fraction << 11));
}

std::optional<double> ExtendedToDouble(const Extended80& bytes) {
  uint64_t significand = 0;
  for (int i = 0; i < 8; ++i) significand |= uint64_t(bytes[i]) << (8 * i);
  const uint16_t top = uint16_t(bytes[8] | (bytes[9] << 8));
  const bool negative = (top & 0x8000) != 0;
  const int exponent = top & 0x7FFF;
  const uint64_t sign = negative ? uint64_t(1) << 63 : 0;
  const bool integerBit = (significand >> 63) != 0;

  if (exponent == 0x7FFF) {
    if (!integerBit) return std::nullopt;  // pseudo-infinity or pseudo-NaN
    if ((significand << 1) == 0) {
      return std::bit_cast<double>(sign | (uint64_t(0x7FF) << 52));
    }
    const uint64_t payload = (significand >> 11) & ((uint64_t(1) << 52) - 1);
    return std::bit_cast<double>(sign | (uint64_t(0x7FF) << 52) | payload |
                                 (uint64_t(1) << 51));
  }
  if (exponent != 0 && !integerBit) return std::nullopt;  // unnormal
  if (significand == 0) return std::bit_cast<double>(sign);

  // value = significand * 2^(e - bias - 63), with e = 1 for (pseudo-)denormals.
  const int zeros = std::countl_zero(significand);
  significand <<= zeros;
  const int unbiased = (exponent == 0 ? 1 : exponent) - kExtendedBias - zeros;
  if (unbiased > kDoubleBias) return std::nullopt;

  // Bits to drop below the double's 53 (or fewer, for a subnormal result).
  int shift = 11;
  if (unbiased < 1 - kDoubleBias) shift += (1 - kDoubleBias) - unbiased;
  uint64_t kept;
  bool roundUp;
  if (shift >= 64) {
    kept = 0;
    roundUp = shift == 64 && significand > (uint64_t(1) << 63);
  } else {
    kept = significand >> shift;
    const uint64_t rest = significand & ((uint64_t(1) << shift) - 1);
    const uint64_t half = uint64_t(1) << (shift - 1);
    roundUp = rest > half || (rest == half && (kept & 1) != 0);
  }
  kept += roundUp ? 1 : 0;

  uint64_t bits;
  if (shift > 11) {
    // Subnormal result; a carry into bit 52 yields the smallest normal by itself.
    bits = kept;
  } else {
    int biased = unbiased + kDoubleBias;
    if (kept >> 53) {  // rounding carried past the integer bit
      kept >>= 1;
      ++biased;
    }
    if (biased >= 0x7FF) return std::nullopt;
    bits = (uint64_t(biased) << 52) | (kept & ((uint64_t(1) << 52) - 1));
  }
  return std::bit_cast<double>(sign | bits);
}

}  // namespace veltrum::storage::detail
