// The accounts records keep of other records, noted while the records are decoded: the
// extension records each base record's attribute list names, and the names a file's
// records hold against the count its base record's header states. The reconciliation
// after the pass holds them against what the pass placed (TableReconciliation.cpp).
#include <algorithm>
#include <string>

#include "scan/NtfsFiles.h"

namespace veltrum::scan {

void TNTFS_FILES::KeepListAccount(std::uint64_t base, std::uint16_t sequence, const TAttribArray* list,
                                  std::span<const std::uint8_t> attribute, bool readable) {
  std::vector<std::uint64_t> named;
  if (list != nullptr) {
    for (const TATTRIB_RECORD& entry : *list)
      if ((entry.FileRef & kRecordNumberMask) != base) named.push_back(FieldValue(entry.FileRef));
  } else if (!attribute.empty()) {
    // Read after the pass where a live volume holds it; a dump holds no clusters.
    if (FListsToReadLater && readable)
      FListsToRead.emplace_back(base, std::vector<std::uint8_t>(attribute.begin(), attribute.end()));
    named.push_back(detail::kListNotRead);
  }
  FListAccount.Add(base, named, sequence);
}

detail::TListAnswer TNTFS_FILES::ListAnswer(std::uint64_t base, std::uint64_t extension) const {
  return FListAccount.Answer(base, extension);
}

void TNTFS_FILES::KeepNameAccount(const TMFT_RECORD& target, const THardLinkList& links,
                                  const TRecordContents& contents) {
  const std::uint64_t recNo = target.RecNo;
  const bool extension = target.BaseFileRec != 0;
  // The names held are those its entries show (an extension record's first name is its
  // own and a further name at once), its short names and those told as damage: a name
  // lost without a word leaves the header's count short.
  const std::uint64_t held = contents.namesUnshown + links.Count() + (!extension && target.Filename != nullptr);
  if (!extension && !contents.attributeList) {
    // Every name of the file lies here.
    if (held < contents.statedNames)
      NoteDamagedRecord(recNo, "its header counts " + std::to_string(contents.statedNames) + " names, it holds " +
                                   std::to_string(held));
    return;
  }
  // The file's names are spread over the records its list names: held after the pass.
  const std::uint64_t base = extension ? target.BaseFileRec & kRecordNumberMask : recNo;
  FNamesHeld.push_back({base, recNo, extension ? 0 : contents.statedNames, std::uint32_t(held)});
  if (!extension && target.Filename != nullptr)
    FNameKeys.push_back({base, target.ParentRec & kRecordNumberMask, detail::NameKey(RecordName(target)), recNo});
  for (const THardLink& link : links.Items())
    FNameKeys.push_back({base, link.Parent, detail::NameKey(RecordName(*link.Copy)), recNo});
}

}  // namespace veltrum::scan
