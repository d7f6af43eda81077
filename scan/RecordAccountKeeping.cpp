// The accounts records keep of other records, noted while the records are decoded: the
// extension records each base record's attribute list names, and the names a file's
// records hold against the count its base record's header states. The reconciliation
// after the pass holds them against what the pass placed (TableReconciliation.cpp).
#include <algorithm>
#include <string>

#include "scan/NtfsFiles.h"
#include "scan/detail/RecordBytes.h"
#include "scan/detail/RecordNames.h"

namespace veltrum::scan {

void TNTFS_FILES::KeepListAccount(std::uint64_t base, const TAttribArray* list, std::span<const std::uint8_t> attribute,
                                  bool readable) {
  std::vector<std::uint64_t> named;
  if (list != nullptr) {
    for (const TATTRIB_RECORD& entry : *list)
      if (const std::uint64_t holder = entry.FileRef & kRecordNumberMask; holder != base) named.push_back(holder);
  } else if (!attribute.empty()) {
    // Read after the pass where a live volume holds it; a dump holds no clusters.
    if (FListsToReadLater && readable)
      FListsToRead.emplace_back(base, std::vector<std::uint8_t>(attribute.begin(), attribute.end()));
    named.push_back(detail::kListNotRead);
  }
  FListAccount.Add(base, named);
}

detail::TListAnswer TNTFS_FILES::ListAnswer(std::uint64_t base, std::uint64_t extension) const {
  return FListAccount.Answer(base, extension);
}

void TNTFS_FILES::KeepNameAccount(std::span<const std::uint8_t> raw, const TMFT_RECORD& target,
                                  const TRecordContents& contents) {
  const std::uint64_t recNo = target.RecNo;
  const bool extension = target.BaseFileRec != 0;
  const std::uint64_t base = extension ? target.BaseFileRec & kRecordNumberMask : recNo;
  const bool alone = !extension && !contents.attributeList;  // every name of its file lies here
  // Where short names stand, the Win32 names beside them (read again, from few records).
  std::vector<detail::TNameFolder> folders;
  if (contents.looseShortNames > 0 || !alone) folders = detail::NameFoldersOfRecord(detail::RecordBytes(raw));
  for (detail::TNameFolder& folder : folders) {
    folder.Base = base;
    folder.Holder = recNo;
  }
  if (alone) {
    if (contents.namesHeld < contents.statedNames)
      NoteDamagedRecord(recNo, "its header counts " + std::to_string(contents.statedNames) + " names, it holds " +
                                   std::to_string(contents.namesHeld));
    for (const detail::TAccountDamage& damage : detail::ShortNameDamage(folders)) NoteDamagedRecord(recNo, damage.Why);
    return;
  }
  // The file's names are spread over the records its list names: held after the pass.
  FNamesHeld.push_back({base, recNo, extension ? 0 : contents.statedNames, contents.namesHeld});
  FNameFolders.insert(FNameFolders.end(), folders.begin(), folders.end());
}

}  // namespace veltrum::scan
