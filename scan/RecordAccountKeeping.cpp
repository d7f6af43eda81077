// The accounts records keep of other records, noted while the records are decoded: the
// extension records each base record's attribute list names. The reconciliation after
// the pass holds them against what the pass placed (TableReconciliation.cpp).
#include <algorithm>

#include "scan/NtfsFiles.h"

namespace veltrum::scan {

void TNTFS_FILES::KeepListAccount(std::uint64_t base, const TAttribArray* list,
                                  std::span<const std::uint8_t> attribute) {
  const std::size_t from = FListedExtensions.size();
  if (from > 0 && FListedExtensions.back().Base > base) FListedInOrder = false;
  if (list != nullptr) {
    for (const TATTRIB_RECORD& entry : *list)
      if (const std::uint64_t holder = entry.FileRef & kRecordNumberMask; holder != base)
        FListedExtensions.push_back({base, holder});
  } else if (!attribute.empty()) {
    // Read after the pass where a live volume holds it; a dump holds no clusters.
    if (FListsToReadLater)
      FListsToRead.emplace_back(base, std::vector<std::uint8_t>(attribute.begin(), attribute.end()));
    FListedExtensions.push_back({base, detail::kListNotRead});
  }
  std::sort(FListedExtensions.begin() + std::ptrdiff_t(from), FListedExtensions.end());
  FListedExtensions.erase(std::unique(FListedExtensions.begin() + std::ptrdiff_t(from), FListedExtensions.end()),
                          FListedExtensions.end());
}

detail::TListAnswer TNTFS_FILES::ListAnswer(std::uint64_t base, std::uint64_t extension) {
  if (!FListedInOrder) {
    std::sort(FListedExtensions.begin(), FListedExtensions.end());
    FListedInOrder = true;
  }
  return detail::AnswerOfList(FListedExtensions, base, extension);
}

}  // namespace veltrum::scan
