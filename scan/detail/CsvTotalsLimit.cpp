#include "scan/detail/CsvTotalsLimit.h"

#include <unordered_map>

#include "scan/RecordCounts.h"

namespace veltrum::scan::detail {
namespace {

struct Sums {
  std::uint64_t size = 0;
  std::uint64_t allocated = 0;
  bool past = false;  // a sum went past 2^64 - 1

  void Add(const TMFT_RECORD& file) {
    const bool sizePast = __builtin_add_overflow(size, CountedSize(file), &size);
    const bool allocatedPast = __builtin_add_overflow(allocated, CountedAllocated(file), &allocated);
    past = past || sizePast || allocatedPast;
  }
};

}  // namespace

std::vector<PMFT_RECORD> TopsPastTheLargestTotal(std::span<const PMFT_RECORD> list) {
  // No top can pass when all files together do not: the usual case costs one sum.
  Sums all;
  for (const PMFT_RECORD record : list) {
    if (record != nullptr && !IsFolder(*record)) all.Add(*record);
  }
  if (!all.past) return {};
  std::unordered_map<PMFT_RECORD, PMFT_RECORD> topOf;  // of each folder
  std::unordered_map<PMFT_RECORD, Sums> sums;          // of each top
  std::vector<PMFT_RECORD> tops;
  for (const PMFT_RECORD record : list) {
    if (record == nullptr) continue;
    PMFT_RECORD top = record;
    if (const PMFT_RECORD parent = record->ParentMFTRec) {
      const auto found = topOf.find(parent);
      top = found != topOf.end() ? found->second : parent;
    }
    if (IsFolder(*record)) {
      topOf.emplace(record, top);
      continue;
    }
    Sums& sum = sums[top];
    const bool before = sum.past;
    sum.Add(*record);
    if (sum.past && !before) tops.push_back(top);
  }
  return tops;
}

}  // namespace veltrum::scan::detail
