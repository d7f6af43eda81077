// The per-record list of further names found while a table record is decoded.
#include "scan/HardLinkList.h"

#include "scan/UpcaseTable.h"

namespace veltrum::scan {

bool THardLinkList::Contains(std::uint64_t parent, std::u16string_view name) const {
  for (const THardLink& link : items_) {
    if (link.Parent != parent) continue;
    const std::u16string_view known = RecordName(*link.Copy);
    if (known.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i) same = UpcaseUnit(known[i]) == UpcaseUnit(name[i]);
    if (same) return true;
  }
  return false;
}

void THardLinkList::FreeAll() noexcept {
  for (const THardLink& link : items_) {
    FreeMFTRecordData(link.Copy);
    DisposeMFTRecord(link.Copy);
  }
  items_.clear();
}

}  // namespace veltrum::scan
