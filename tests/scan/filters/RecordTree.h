// A few records linked into a tree, owned by the test and freed with it.
#pragma once

#include <string_view>
#include <vector>

#include "scan/MftRecord.h"

namespace veltrum::scan::testing {

class RecordTree {
 public:
  RecordTree() = default;
  RecordTree(const RecordTree&) = delete;
  RecordTree& operator=(const RecordTree&) = delete;
  ~RecordTree() {
    for (PMFT_RECORD record : records_) {
      FreeMFTRecordData(record);
      DisposeMFTRecord(record);
    }
  }

  PMFT_RECORD Add(PMFT_RECORD parent, std::u16string_view name, bool folder, std::uint64_t size = 0,
                  std::uint64_t allocated = 0, double modified = 0) {
    PMFT_RECORD record = NewMFTRecord();
    records_.push_back(record);
    record->RecNo = records_.size() + 23;
    record->ParentMFTRec = parent;
    record->ParentRec = parent != nullptr ? parent->RecNo : 0;
    record->FileRecFlags = folder ? kRecordIsFolder : 0;
    record->FileSize = size;
    record->AllocSize = allocated;
    record->ModifiedDate = modified;
    SetRecordName(*record, name);
    return record;
  }

  std::size_t Size() const { return records_.size(); }
  const std::vector<PMFT_RECORD>& Records() const { return records_; }

 private:
  std::vector<PMFT_RECORD> records_;
};

}  // namespace veltrum::scan::testing
