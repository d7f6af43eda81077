// The accounts records keep of other records, noted while the records are decoded: the
// extension records each base record's attribute list names. The reconciliation after
// the pass holds them against what the pass placed (TableReconciliation.cpp).
#include <algorithm>

#include "scan/NtfsFiles.h"

namespace veltrum::scan {

void TNTFS_FILES::KeepListAccount(std::uint64_t base, const TAttribArray* list,
                                  std::span<const std::uint8_t> attribute) {
  std::vector<std::uint64_t> named;
  if (list != nullptr) {
    for (const TATTRIB_RECORD& entry : *list)
      if (const std::uint64_t holder = entry.FileRef & kRecordNumberMask; holder != base) named.push_back(holder);
  } else if (!attribute.empty()) {
    // Read after the pass where a live volume holds it; a dump holds no clusters.
    if (FListsToReadLater)
      FListsToRead.emplace_back(base, std::vector<std::uint8_t>(attribute.begin(), attribute.end()));
    named.push_back(detail::kListNotRead);
  }
  FListAccount.Add(base, named);
}

detail::TListAnswer TNTFS_FILES::ListAnswer(std::uint64_t base, std::uint64_t extension) const {
  return FListAccount.Answer(base, extension);
}

}  // namespace veltrum::scan
