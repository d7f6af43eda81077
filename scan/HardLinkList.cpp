// The per-record list of further names found while a table record is decoded.
#include "scan/HardLinkList.h"

namespace veltrum::scan {

void THardLinkList::FreeAll() noexcept {
  for (const THardLink& link : items_) {
    FreeMFTRecordData(link.Copy);
    DisposeMFTRecord(link.Copy);
  }
  items_.clear();
}

}  // namespace veltrum::scan
