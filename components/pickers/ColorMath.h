// Integer helpers of the colour code: the rounding the colour formulas are written for
// (half to even) and a MulDiv that never divides by zero.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace veltrum::components {

// Rounds to the nearest integer, halves to the even neighbour (the default FP mode).
inline int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }
inline double RoundHalfEvenWide(double value) { return std::nearbyint(value); }

// number * numerator / denominator with a 64-bit product, halves rounded away from zero;
// -1 when the denominator is 0 or the result does not fit 32 bits. Controls of width 0
// or 1 reach this with a zero divisor, and -1 then clamps to the low end of a range.
inline int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
  const bool negative = (product < 0) != (denominator < 0);
  const std::uint64_t magnitude =
      product < 0 ? static_cast<std::uint64_t>(-product) : static_cast<std::uint64_t>(product);
  const std::uint64_t divisor = denominator < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(denominator))
                                                : static_cast<std::uint64_t>(denominator);
  const std::uint64_t quotient = (magnitude + divisor / 2) / divisor;
  if (quotient > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return -1;
  return negative ? -static_cast<int>(quotient) : static_cast<int>(quotient);
}

// Raises the value to low, then lowers it to high (so high wins when high < low).
inline int ClampInt(int value, int low, int high) {
  if (value < low) value = low;
  if (value > high) value = high;
  return value;
}

}  // namespace veltrum::components
