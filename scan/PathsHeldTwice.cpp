// Two entries of one folder cannot share a name: a folder indexes its names, and a file
// system never holds one twice. Where a damaged table gives two records one name in one
// folder, the second entry (in the order placed) comes from damage: it is detached from
// its folder, so that the clean-up leaves it and what it holds out with the orphans, and
// its record is told. Names are compared exactly: names that differ in case alone are
// two names (the POSIX namespace holds them).
//
// Every entry of every pass is checked, so the check is kept to a few instructions an
// entry: each entry's folder and name become a 32-bit key (on threads, where the
// records' memory is read), the keys are sorted by radix, which keeps the entries of one
// key in the order placed, and only entries that share a key are compared by path.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <new>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/HugePageChunk.h"
#include "scan/NtfsFiles.h"
#include "scan/detail/Shares.h"

namespace veltrum::scan {
namespace {

constexpr std::size_t kRecordsPerHashThread = std::size_t(1) << 16;
constexpr unsigned kMostHashThreads = 8;

// An entry to sort: its path's key in the upper 32 bits, its position in the store in
// the lower (positions fit: the store indexes its records with 32-bit numbers).
using TKeyedEntry = std::uint64_t;
constexpr unsigned kKeyShift = 32;

// The key in three digits of 11, 11 and 10 bits: a pass's counts fit the first-level
// cache, and three passes sort any number of entries.
constexpr unsigned kDigitBits = 11;
constexpr std::size_t kDigitPasses = 3;
constexpr std::size_t kDigitValues = std::size_t(1) << kDigitBits;
using TDigitCounts = std::array<std::array<std::uint32_t, kDigitValues>, kDigitPasses>;

std::size_t Digit(TKeyedEntry entry, std::size_t pass) {
  return (entry >> (kKeyShift + kDigitBits * pass)) & (kDigitValues - 1);
}
std::uint32_t KeyOf(TKeyedEntry entry) { return static_cast<std::uint32_t>(entry >> kKeyShift); }
std::size_t PositionOf(TKeyedEntry entry) { return static_cast<std::uint32_t>(entry); }

// An entry's folder and name as 32 bits: the name's units four at a time, the folder's
// address and the length mixed in (a multiply and a rotate each). Entries that share a
// key are compared whole, so a key tells only which entries may share a path.
std::uint32_t PathKey(const TMFT_RECORD& record) {
  const std::u16string_view name = RecordName(record);
  std::uint64_t hash = (reinterpret_cast<std::uintptr_t>(FieldValue(record.ParentMFTRec)) ^ name.size()) *
                       0x9E3779B97F4A7C15ull;
  std::size_t i = 0;
  for (; i + 4 <= name.size(); i += 4) {
    std::uint64_t word = 0;
    std::memcpy(&word, name.data() + i, 8);
    hash = std::rotl((hash ^ word) * 0x9E3779B97F4A7C15ull, 29);
  }
  for (; i < name.size(); ++i) hash = std::rotl((hash ^ name[i]) * 0x9E3779B97F4A7C15ull, 29);
  return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

bool SamePath(const TMFT_RECORD& a, const TMFT_RECORD& b) {
  return FieldValue(a.ParentMFTRec) == FieldValue(b.ParentMFTRec) && RecordName(a) == RecordName(b);
}

// The entries of one share of the store that sit in a folder, keyed, in the order placed,
// and the counts of their digits.
struct TKeyedShare {
  std::span<TKeyedEntry> entries;
  TDigitCounts counts{};
};

// One stable pass of the radix sort: the entries of the sources, in order, go to `to` by
// their digit of this pass (counts: how many entries hold each value of it).
void ScatterByDigit(std::span<const std::span<TKeyedEntry>> sources, std::size_t pass,
                    const std::array<std::uint32_t, kDigitValues>& counts, TKeyedEntry* to) {
  std::array<std::size_t, kDigitValues> next;
  std::size_t start = 0;
  for (std::size_t value = 0; value < kDigitValues; ++value) {
    next[value] = start;
    start += counts[value];
  }
  for (const std::span<TKeyedEntry> source : sources)
    for (const TKeyedEntry entry : source) to[next[Digit(entry, pass)]++] = entry;
}

// The shares' entries sorted by key, those of one key in the order placed; scratch holds
// as many entries as the shares. The result lies in the shares' memory or in scratch.
std::span<const TKeyedEntry> SortByKey(std::span<const TKeyedShare> shares, std::span<TKeyedEntry> home,
                                       std::span<TKeyedEntry> scratch) {
  std::array<std::uint32_t, kDigitValues> counts{};
  std::vector<std::span<TKeyedEntry>> sources;
  std::size_t count = 0;
  for (const TKeyedShare& share : shares) {
    sources.push_back(share.entries);
    count += share.entries.size();
  }
  std::span<TKeyedEntry> from = home.first(count);
  std::span<TKeyedEntry> to = scratch.first(count);
  for (std::size_t pass = 0; pass < kDigitPasses; ++pass) {
    counts.fill(0);
    for (const TKeyedShare& share : shares)
      for (std::size_t value = 0; value < kDigitValues; ++value) counts[value] += share.counts[pass][value];
    ScatterByDigit(sources, pass, counts, to.data());
    sources.assign(1, to);
    std::swap(from, to);
  }
  return from;
}

// Among the entries of one key (in the order placed), each whose folder holds its name
// in an earlier entry, with that entry. A crafted table may give many names one key: they
// are ordered by path, so that they cost a sort rather than a comparison of every pair.
void FindSecondEntries(const TRecordList& list, std::span<const TKeyedEntry> sameKey, std::vector<std::size_t>& byPath,
                       std::vector<std::pair<PMFT_RECORD, PMFT_RECORD>>& found) {
  byPath.clear();
  for (const TKeyedEntry entry : sameKey) byPath.push_back(PositionOf(entry));
  std::sort(byPath.begin(), byPath.end(), [&](std::size_t a, std::size_t b) {
    const TMFT_RECORD& ra = *list[a];
    const TMFT_RECORD& rb = *list[b];
    if (FieldValue(ra.ParentMFTRec) != FieldValue(rb.ParentMFTRec))
      return std::less<const TMFT_RECORD*>()(FieldValue(ra.ParentMFTRec), FieldValue(rb.ParentMFTRec));
    const int byName = RecordName(ra).compare(RecordName(rb));
    return byName != 0 ? byName < 0 : a < b;
  });
  for (std::size_t first = 0, next = 1; first < byPath.size(); first = next++) {
    for (; next < byPath.size() && SamePath(*list[byPath[first]], *list[byPath[next]]); ++next)
      found.emplace_back(list[byPath[next]], list[byPath[first]]);
  }
}

}  // namespace

std::vector<const TMFT_RECORD*> TNTFS_FILES::DetachPathsHeldTwice() {
  const std::size_t count = FFileList.size();
  // The keys live in memory of their own, given back whole when the check ends: the
  // heap would keep a block this large, and map no later block of that size on its own.
  const std::size_t room = std::max<std::size_t>(count, 1);
  platform::HugePageChunk memory(2 * room * sizeof(TKeyedEntry), platform::ChunkPages::Ordinary);
  if (!memory) throw std::bad_alloc();
  const std::span<TKeyedEntry> home(reinterpret_cast<TKeyedEntry*>(memory.data()), room);
  const std::span<TKeyedEntry> scratch(home.data() + room, room);
  const unsigned threads = detail::ShareThreads(count, kRecordsPerHashThread, kMostHashThreads);
  std::vector<TKeyedShare> shares(threads);
  detail::RunInShares(count, threads, [&](unsigned t, std::size_t from, std::size_t to) {
    TKeyedShare& share = shares[t];
    TKeyedEntry* end = home.data() + from;
    for (std::size_t position = from; position < to; ++position) {
      const PMFT_RECORD r = FFileList[position];
      if (r == nullptr || r->ParentMFTRec == nullptr) continue;
      const TKeyedEntry entry = TKeyedEntry{PathKey(*r)} << kKeyShift | position;
      for (std::size_t pass = 0; pass < kDigitPasses; ++pass) ++share.counts[pass][Digit(entry, pass)];
      *end++ = entry;
    }
    share.entries = {home.data() + from, end};
  });
  const std::span<const TKeyedEntry> sorted = SortByKey(shares, home, scratch);
  std::vector<std::pair<PMFT_RECORD, PMFT_RECORD>> found;  // (second, first)
  std::vector<std::size_t> byPath;
  for (std::size_t i = 0, next = 1; i < sorted.size(); i = next++) {
    while (next < sorted.size() && KeyOf(sorted[next]) == KeyOf(sorted[i])) ++next;
    if (next - i > 1) FindSecondEntries(FFileList, sorted.subspan(i, next - i), byPath, found);
  }
  std::vector<const TMFT_RECORD*> detached;
  for (const auto& [second, first] : found) {
    NoteDamagedRecord(second->RecNo,
                      "it holds a name that record " + std::to_string(first->RecNo) + " holds in the same folder");
    second->ParentMFTRec = nullptr;
    detached.push_back(second);
  }
  std::sort(detached.begin(), detached.end());
  return detached;
}

}  // namespace veltrum::scan
