// Two entries of one folder cannot share a name: a folder indexes its names, and a file
// system never holds one twice. Where a damaged table gives two records one name in one
// folder, the second entry (in the order placed) comes from damage: it is detached from
// its folder, so that the clean-up leaves it and what it holds out with the orphans, and
// its record is told. Names are compared exactly: names that differ in case alone are
// two names (the POSIX namespace holds them).
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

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

}  // namespace

std::vector<const TMFT_RECORD*> TNTFS_FILES::DetachPathsHeldTwice() {
  const unsigned threads = detail::ShareThreads(FFileList.size(), kRecordsPerHashThread, kMostHashThreads);
  std::vector<std::vector<TKeyedEntry>> shares(threads);
  detail::RunInShares(FFileList.size(), threads, [&](unsigned t, std::size_t from, std::size_t to) {
    shares[t].reserve(to - from);
    for (std::size_t position = from; position < to; ++position)
      if (const PMFT_RECORD r = FFileList[position]; r != nullptr && r->ParentMFTRec != nullptr)
        shares[t].push_back({PathKey(*r), position});
    std::sort(shares[t].begin(), shares[t].end());
  });
  std::vector<TKeyedEntry> keys;
  for (std::vector<TKeyedEntry>& share : shares) {
    const std::size_t middle = keys.size();
    keys.insert(keys.end(), share.begin(), share.end());
    std::inplace_merge(keys.begin(), keys.begin() + std::ptrdiff_t(middle), keys.end());
    std::vector<TKeyedEntry>().swap(share);
  }
  std::vector<const TMFT_RECORD*> detached;
  for (std::size_t i = 0; i < keys.size();) {
    std::size_t end = i + 1;
    while (end < keys.size() && keys[end].Key == keys[i].Key) ++end;
    // Within one key (rarely more than one entry), each entry against those before it.
    for (std::size_t j = i + 1; j < end; ++j) {
      TMFT_RECORD& second = *FFileList[keys[j].Position];
      for (std::size_t k = i; k < j; ++k) {
        const TMFT_RECORD& first = *FFileList[keys[k].Position];
        if (first.ParentMFTRec == nullptr || !SamePath(first, second)) continue;
        NoteDamagedRecord(second.RecNo, "it holds a name that record " + std::to_string(first.RecNo) +
                                            " holds in the same folder");
        second.ParentMFTRec = nullptr;
        detached.push_back(&second);
        break;
      }
    }
    i = end;
  }
  std::sort(detached.begin(), detached.end());
  return detached;
}

}  // namespace veltrum::scan
