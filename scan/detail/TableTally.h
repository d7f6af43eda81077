// The reconciliation after a table pass (a volume, device or dump): what the table's own
// accounting says it holds against what the pass shows of it. Every record the table
// marks in use is shown, counted as damaged, or counted here as left out, whatever
// befell it; no kind of damage needs a check of its own to be told. A record whose header
// says it is in use while the bitmap marks it free disagrees with the accounting: the
// engine notes it, and it is counted as damaged.
//
// The table's accounting is its bitmap of records in use ($MFT's $BITMAP), and the system
// files 0 to 15, which every table holds whatever its bitmap says. Where no bitmap
// is at hand (a dump, whose bitmap lies outside the table, or a bitmap that cannot be
// read), the records' own headers say which are in use, and the records of zeros among
// them are counted: whether they were in use nobody can tell.
//
// Pure: the engine hands in its marks (scan/detail/RecordBits.h) and says which records
// it read in use and which it shows; the texts of the warnings are made here too.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/pure/MessageText.h"
#include "scan/NtfsFiles.h"
#include "scan/detail/RecordBits.h"

namespace veltrum::scan::detail {

struct TTableAccounting {
  std::uint64_t records = 0;  // the records reconciled: 0 to records - 1
  // The table's bitmap of records in use, covering bitmapRecords records (0: none at hand).
  std::span<const std::uint64_t> bitmap;
  std::uint64_t bitmapRecords = 0;
  std::span<const std::uint64_t> zeroRecords;   // read as zeros
  std::span<const std::uint64_t> noted;         // noted as damaged, ascending, each once
  std::span<const TRecordRange> unread;         // not read (told on their own), ascending
};

struct TTableTally {
  std::uint64_t inUse = 0;    // records the accounting marks in use
  std::uint64_t shown = 0;    // of them, shown
  std::uint64_t damaged = 0;  // of them, noted as damaged
  std::uint64_t damagedShown = 0;  // of the damaged, shown as far as they could be read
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

// What the pass knows of the records 64w to 64w + 63, as bits: those it read with a
// header in use, and those it shows.
struct TRecordWords {
  std::uint64_t readInUse = 0;
  std::uint64_t shown = 0;
};

// recordWords(w): TRecordWords of word w, asked once per word in ascending order. Word by
// word, so that a sound table costs a few operations per 64 records.
template <typename RecordWords>
TTableTally Tally(const TTableAccounting& table, RecordWords recordWords) {
  TTableTally tally;
  std::size_t nextNoted = 0;
  std::size_t nextUnread = 0;
  // The bits of word w that a sorted list of numbers (or of ranges) holds.
  const auto notedWord = [&](std::uint64_t w) {
    std::uint64_t bits = 0;
    while (nextNoted < table.noted.size() && table.noted[nextNoted] / 64 <= w) {
      if (table.noted[nextNoted] / 64 == w) bits |= std::uint64_t(1) << (table.noted[nextNoted] % 64);
      ++nextNoted;
    }
    return bits;
  };
  const auto unreadWord = [&](std::uint64_t w) {
    std::uint64_t bits = 0;
    for (; nextUnread < table.unread.size(); ++nextUnread) {
      const TRecordRange& range = table.unread[nextUnread];
      const std::uint64_t from = std::max(range.First, w * 64), to = std::min(range.First + range.Count, w * 64 + 64);
      for (std::uint64_t n = from; n < to; ++n) bits |= std::uint64_t(1) << (n % 64);
      if (range.First + range.Count > w * 64 + 64) break;  // reaches into the next word
    }
    return bits;
  };
  const auto word = [](std::span<const std::uint64_t> bits, std::uint64_t w) { return w < bits.size() ? bits[w] : 0; };
  const auto below = [](std::uint64_t n) { return n >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << n) - 1; };
  // The reserved records 16 to 23, and the system files, in word 0.
  const std::uint64_t reserved = below(kFirstUserRecord) & ~below(kFirstReservedRecord);
  const std::uint64_t systemFiles = below(kFirstReservedRecord);
  std::uint64_t zerosBelow = 0;  // without a bitmap: records of zeros so far, neither noted nor unread
  for (std::uint64_t w = 0; w * 64 < table.records; ++w) {
    const std::uint64_t inTable = below(table.records - w * 64);
    const std::uint64_t byBitmap = table.bitmapRecords > w * 64 ? below(table.bitmapRecords - w * 64) : 0;
    const TRecordWords known = recordWords(w);
    const std::uint64_t headers = known.readInUse & inTable;
    const std::uint64_t noted = notedWord(w) & inTable;
    const std::uint64_t unread = unreadWord(w) & inTable & ~noted;
    // Without a bitmap: what the headers say, and the system files, which are always in use.
    const std::uint64_t byHeaders = headers | noted | (w == 0 ? systemFiles : 0);
    // A record its header says is in use and that was noted is counted, whatever the
    // bitmap says (one that marks it free disagrees with it: that too was noted).
    std::uint64_t inUse = ((word(table.bitmap, w) & byBitmap) | (byHeaders & ~byBitmap) | (headers & noted)) & inTable;
    // Every volume holds its system files: a bitmap that marks one free is wrong there.
    if (w == 0) inUse = (inUse & ~(reserved & byBitmap & ~headers)) | (systemFiles & inTable);
    if (const std::uint64_t zeros = word(table.zeroRecords, w) & inTable & ~byBitmap & ~noted & ~unread;
        zeros != 0 || (headers & ~byBitmap) != 0) {
      const std::uint64_t lastHeaders = headers & ~byBitmap;
      if (lastHeaders != 0) {
        const unsigned last = 63 - unsigned(__builtin_clzll(lastHeaders));
        tally.zerosInUsedRange = zerosBelow + unsigned(__builtin_popcountll(zeros & below(last)));
      }
      zerosBelow += unsigned(__builtin_popcountll(zeros));
    }
    if (inUse == 0) continue;
    tally.inUse += unsigned(__builtin_popcountll(inUse));
    tally.damaged += unsigned(__builtin_popcountll(inUse & noted));
    tally.damagedShown += unsigned(__builtin_popcountll(inUse & noted & known.shown));
    tally.unread += unsigned(__builtin_popcountll(inUse & unread));
    const std::uint64_t rest = inUse & ~noted & ~unread;
    const std::uint64_t shown = rest & known.shown;
    tally.shown += unsigned(__builtin_popcountll(shown));
    for (std::uint64_t left = rest & ~shown; left != 0; left &= left - 1)
      tally.leftOut.push_back(w * 64 + unsigned(__builtin_ctzll(left)));
  }
  return tally;
}

// The warnings of the records noted as damaged: those whose entries are not shown (what
// they hold was left out), and those shown as far as they could be read.
std::vector<platform::TMessageText> DamagedRecordsWarnings(const TTableTally& tally);

// Every warning a tally gives: the damaged records', the records left out besides them,
// the records of zeros that may have been in use.
std::vector<platform::TMessageText> TallyWarnings(const TTableTally& tally);

}  // namespace veltrum::scan::detail
