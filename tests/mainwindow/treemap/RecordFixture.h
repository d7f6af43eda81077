// Scan records built by hand for treemap tests and benchmarks: folders and files with
// their Children lists and totals, as the engine's folder totals would leave them.
// Totals are summed bottom-up in one pass (children are always made after their parent),
// so a 100,000-deep chain costs no more than a flat folder.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "scan/MftRecord.h"

namespace veltrum::mainwindow::treemap::testing {

class RecordFixture {
 public:
  RecordFixture() = default;
  RecordFixture(const RecordFixture&) = delete;
  RecordFixture& operator=(const RecordFixture&) = delete;
  ~RecordFixture() {
    for (scan::PMFT_RECORD r : records_) {
      scan::FreeMFTRecordData(r);
      scan::DisposeMFTRecord(r);
    }
  }

  scan::PMFT_RECORD Folder(std::u16string_view name, scan::PMFT_RECORD parent) {
    scan::PMFT_RECORD r = Add(name, parent, true, 0);
    r->Children = new scan::TRecordList;  // owned by the record: FreeMFTRecordData frees it
    return r;
  }
  scan::PMFT_RECORD File(std::u16string_view name, scan::PMFT_RECORD parent, std::uint64_t size) {
    return Add(name, parent, false, size);
  }

  // Sums sizes, allocated sizes and counts up the tree.
  void Total() {
    for (scan::PMFT_RECORD r : records_) {
      const bool folder = scan::IsFolder(*r);
      r->SubFoldersTotSize = folder ? 0 : r->FileSize;
      r->SubFoldersTotSizeAlloc = folder ? 0 : r->AllocSize;
      r->ThisFolderTotSize = r->SubFoldersTotSize;
      r->SubFoldersNumFiles = r->SubFoldersNumDirs = r->ThisFolderNumFiles = r->ThisFolderNumDirs = 0;
    }
    for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
      scan::PMFT_RECORD r = *it;
      scan::PMFT_RECORD p = r->ParentMFTRec;
      if (p == nullptr) continue;
      p->SubFoldersTotSize += r->SubFoldersTotSize;
      p->SubFoldersTotSizeAlloc += r->SubFoldersTotSizeAlloc;
      const bool folder = scan::IsFolder(*r);
      p->SubFoldersNumFiles += r->SubFoldersNumFiles + (folder ? 0 : 1);
      p->SubFoldersNumDirs += r->SubFoldersNumDirs + (folder ? 1 : 0);
      if (folder) {
        p->ThisFolderNumDirs += 1;
      } else {
        p->ThisFolderNumFiles += 1;
      }
    }
  }

  std::size_t Count() const { return records_.size(); }

 private:
  scan::PMFT_RECORD Add(std::u16string_view name, scan::PMFT_RECORD parent, bool folder, std::uint64_t size) {
    scan::PMFT_RECORD r = scan::NewMFTRecord();
    r->RecNo = records_.size() + 5;
    r->FileRecFlags = static_cast<std::uint16_t>(folder ? 3 : 1);
    r->ParentMFTRec = parent;
    r->FileSize = size;
    r->AllocSize = (size + 4095) / 4096 * 4096;
    scan::SetRecordName(*r, name);
    if (parent != nullptr) parent->Children->push_back(r);
    records_.push_back(r);
    return r;
  }
  std::vector<scan::PMFT_RECORD> records_;
};

}  // namespace veltrum::mainwindow::treemap::testing
