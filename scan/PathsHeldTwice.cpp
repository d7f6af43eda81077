// Two entries of one folder cannot share a name: a folder indexes its names, and a file
// system never holds one twice. Where a damaged table gives two records one name in one
// folder, the second entry (in the order placed) comes from damage: it is detached from
// its folder, so that the clean-up leaves it and what it holds out with the orphans, and
// its record is told. Names are compared exactly: names that differ in case alone are
// two names (the POSIX namespace holds them).
#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "platform/HugePageChunk.h"
#include "scan/NtfsFiles.h"
#include "scan/detail/Shares.h"

namespace veltrum::scan {
namespace {

constexpr std::size_t kRecordsPerHashThread = std::size_t(1) << 16;
constexpr unsigned kMostHashThreads = 8;

// An entry's folder and name as one number: the name's units four at a time, the
// folder's address and the length mixed in (a multiply and a rotate each).
std::uint64_t PathKey(const TMFT_RECORD& record) {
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
  return hash;
}

bool SamePath(const TMFT_RECORD& a, const TMFT_RECORD& b) {
  return FieldValue(a.ParentMFTRec) == FieldValue(b.ParentMFTRec) && RecordName(a) == RecordName(b);
}

struct TKeyedEntry {
  std::uint64_t Key;
  std::size_t Position;
  friend bool operator<(const TKeyedEntry& a, const TKeyedEntry& b) {
    return a.Key != b.Key ? a.Key < b.Key : a.Position < b.Position;
  }
};

// The entries' keys, each share's sorted apart, read in key order across the shares.
class TKeysInOrder {
 public:
  explicit TKeysInOrder(std::vector<std::span<TKeyedEntry>> shares) : shares_(std::move(shares)) {}
  // The next entry in key order; nil after the last.
  const TKeyedEntry* Next() {
    std::span<TKeyedEntry>* least = nullptr;
    for (std::span<TKeyedEntry>& share : shares_)
      if (!share.empty() && (least == nullptr || share.front() < least->front())) least = &share;
    if (least == nullptr) return nullptr;
    const TKeyedEntry* next = &least->front();
    *least = least->subspan(1);
    return next;
  }

 private:
  std::vector<std::span<TKeyedEntry>> shares_;
};

}  // namespace

std::vector<const TMFT_RECORD*> TNTFS_FILES::DetachPathsHeldTwice() {
  const std::size_t count = FFileList.size();
  // The keys live in memory of their own, given back whole when the check ends: the
  // heap would keep a block this large, and map no later block of that size on its own.
  platform::HugePageChunk memory(std::max<std::size_t>(count, 1) * sizeof(TKeyedEntry), platform::ChunkPages::Ordinary);
  if (!memory) throw std::bad_alloc();
  auto* const keys = reinterpret_cast<TKeyedEntry*>(memory.data());
  const unsigned threads = detail::ShareThreads(count, kRecordsPerHashThread, kMostHashThreads);
  std::vector<std::span<TKeyedEntry>> shares(threads);
  detail::RunInShares(count, threads, [&](unsigned t, std::size_t from, std::size_t to) {
    TKeyedEntry* end = keys + from;
    for (std::size_t position = from; position < to; ++position)
      if (const PMFT_RECORD r = FFileList[position]; r != nullptr && r->ParentMFTRec != nullptr)
        end = new (end) TKeyedEntry{PathKey(*r), position} + 1;
    std::sort(keys + from, end);
    shares[t] = {keys + from, end};
  });
  std::vector<const TMFT_RECORD*> detached;
  std::vector<std::size_t> group;  // the positions of one key, rarely more than one
  TKeysInOrder inOrder(std::move(shares));
  for (const TKeyedEntry* next = inOrder.Next(); next != nullptr;) {
    const std::uint64_t key = next->Key;
    group.clear();
    for (; next != nullptr && next->Key == key; next = inOrder.Next()) group.push_back(next->Position);
    std::sort(group.begin(), group.end());
    for (std::size_t j = 1; j < group.size(); ++j) {
      TMFT_RECORD& second = *FFileList[group[j]];
      for (std::size_t k = 0; k < j; ++k) {
        const TMFT_RECORD& first = *FFileList[group[k]];
        if (first.ParentMFTRec == nullptr || !SamePath(first, second)) continue;
        NoteDamagedRecord(second.RecNo, "it holds a name that record " + std::to_string(first.RecNo) +
                                            " holds in the same folder");
        second.ParentMFTRec = nullptr;
        detached.push_back(&second);
        break;
      }
    }
  }
  std::sort(detached.begin(), detached.end());
  return detached;
}

}  // namespace veltrum::scan
