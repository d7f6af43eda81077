// The 80-bit extended-precision form in which the INI store keeps floats: a 64-bit
// significand with an explicit integer bit, then the sign and a 15-bit exponent biased
// by 16383, little-endian (10 bytes, the layout the x87 stores). Converted by hand so
// the stored text is the same on every compiler and CPU.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace veltrum::storage::detail {

using Extended80 = std::array<uint8_t, 10>;

// Exact: every double has an extended form.
Extended80 DoubleToExtended(double value);

// Rounds to nearest, ties to even. Empty when the value is no valid operand (an
// unnormal, a pseudo-infinity or pseudo-NaN) or overflows the double range, the cases in
// which the conversion would raise; underflow gives a subnormal or zero.
std::optional<double> ExtendedToDouble(const Extended80& bytes);

}  // namespace veltrum::storage::detail
