// One bit per record number of a table, in 64-bit words: what a pass notes about each
// record (decoded as a base record, read in use, read as zeros) and the table's own
// bitmap of records in use, side by side for the reconciliation after the pass.
#pragma once

#include <cstdint>
#include <vector>

namespace veltrum::scan::detail {

inline bool TestRecordBit(const std::vector<std::uint64_t>& bits, std::uint64_t n) {
  return n / 64 < bits.size() && ((bits[n / 64] >> (n % 64)) & 1) != 0;
}

// Grows the words as far as n needs.
inline void SetRecordBit(std::vector<std::uint64_t>& bits, std::uint64_t n) {
  if (n / 64 >= bits.size()) bits.resize(n / 64 + 1, 0);
  bits[n / 64] |= std::uint64_t(1) << (n % 64);
}

// Room for `records` bits, all clear.
inline void ClearRecordBits(std::vector<std::uint64_t>& bits, std::uint64_t records) {
  bits.assign(records / 64 + 1, 0);
}

}  // namespace veltrum::scan::detail
