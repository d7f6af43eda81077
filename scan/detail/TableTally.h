// The reconciliation after a table pass (a volume, device or dump): what the table's own
// accounting says it holds against what the pass shows of it. Every record the table
// marks in use is shown, counted as damaged, or counted here as left out, whatever
// befell it; no kind of damage needs a check of its own to be told.
//
// The table's accounting is its bitmap of records in use ($MFT's $BITMAP). Where none
// is at hand (a dump, whose bitmap lies outside the table, or a bitmap that cannot be
// read), the records' own headers say which are in use, and the records of zeros among
// them are counted: whether they were in use nobody can tell.
//
// Pure: the engine hands in its marks (scan/detail/RecordBits.h) and says which records
// it shows; the texts of the warnings are made here too.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "scan/NtfsFiles.h"
#include "scan/detail/RecordBits.h"

namespace veltrum::scan::detail {

struct TTableAccounting {
  std::uint64_t records = 0;  // the records reconciled: 0 to records - 1
  // The table's bitmap of records in use, covering bitmapRecords records (0: none at hand).
  std::span<const std::uint64_t> bitmap;
  std::uint64_t bitmapRecords = 0;
  std::span<const std::uint64_t> inUseHeaders;  // read with a header in use
  std::span<const std::uint64_t> zeroRecords;   // read as zeros
  std::span<const std::uint64_t> noted;         // noted as damaged, ascending, each once
  std::span<const TRecordRange> unread;         // not read (told on their own), ascending
};

struct TTableTally {
  std::uint64_t inUse = 0;    // records the accounting marks in use
  std::uint64_t shown = 0;    // of them, shown
  std::uint64_t damaged = 0;  // of them, noted as damaged
  std::uint64_t unread = 0;   // of them, not read
  std::vector<std::uint64_t> leftOut;  // of them, the rest: neither shown nor counted
  // Without a bitmap: records of zeros below the last record in use, neither noted nor
  // unread.
  std::uint64_t zerosInUsedRange = 0;
};

// The records 0 to 10 are system files every volume names in its root. The reserved
// records after them may hold no file; 16 to 23 are set aside for the table's own
// extension records, and a volume may mark them in use while they hold nothing.
inline constexpr std::uint64_t kFirstUnnamedSystemRecord = 11;
inline constexpr std::uint64_t kFirstReservedRecord = 16;
inline constexpr std::uint64_t kFirstUserRecord = 24;

// shown(n): whether the pass shows record n (asked only of records in use, neither noted
// nor unread).
template <typename Shown>
TTableTally Tally(const TTableAccounting& table, Shown shown) {
  TTableTally tally;
  std::size_t nextNoted = 0;
  std::size_t nextUnread = 0;
  const auto noted = [&](std::uint64_t n) {
    while (nextNoted < table.noted.size() && table.noted[nextNoted] < n) ++nextNoted;
    return nextNoted < table.noted.size() && table.noted[nextNoted] == n;
  };
  const auto unread = [&](std::uint64_t n) {
    while (nextUnread < table.unread.size() && table.unread[nextUnread].First + table.unread[nextUnread].Count <= n)
      ++nextUnread;
    return nextUnread < table.unread.size() && table.unread[nextUnread].First <= n;
  };
  const auto bit = [](std::span<const std::uint64_t> bits, std::uint64_t n) {
    return n / 64 < bits.size() && ((bits[n / 64] >> (n % 64)) & 1) != 0;
  };
  std::uint64_t zerosBelow = 0;  // zero records since the start, neither noted nor unread
  for (std::uint64_t n = 0; n < table.records; ++n) {
    const bool byBitmap = n < table.bitmapRecords;
    const bool header = bit(table.inUseHeaders, n);
    const bool isNoted = noted(n);
    const bool isUnread = unread(n);
    // Without a bitmap: what the headers say, and the system files, which are always in use.
    bool inUse = byBitmap ? bit(table.bitmap, n) : header || isNoted || n < kFirstReservedRecord;
    if (inUse && byBitmap && !header && n >= kFirstReservedRecord && n < kFirstUserRecord) inUse = false;
    if (!byBitmap && header) tally.zerosInUsedRange = zerosBelow;
    if (!byBitmap && !isNoted && !isUnread && bit(table.zeroRecords, n)) ++zerosBelow;
    if (!inUse) continue;
    ++tally.inUse;
    if (isNoted) {
      ++tally.damaged;
    } else if (isUnread) {
      ++tally.unread;
    } else if (shown(n)) {
      ++tally.shown;
    } else {
      tally.leftOut.push_back(n);
    }
  }
  return tally;
}

// The warning of the records noted as damaged.
std::string DamagedRecordsWarning(std::uint64_t damaged);

// The warnings a tally gives besides the damaged records' own (damagedTold: that one is
// given too): the records left out, the records of zeros that may have been in use.
std::vector<std::string> TallyWarnings(const TTableTally& tally, bool damagedTold);

}  // namespace veltrum::scan::detail
