// Small helpers for the core tests: records built by hand and an engine set up as a
// table pass would set it up.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "scan/NtfsFiles.h"
#include "tests/scan/support/EngineInternals.h"
#include "tests/scan/support/RecordBuilder.h"

namespace veltrum::scan::testing {

// Owns records made by hand (not through an engine) and frees them with their data.
class RecordPool {
 public:
  RecordPool() = default;
  RecordPool(const RecordPool&) = delete;
  RecordPool& operator=(const RecordPool&) = delete;
  ~RecordPool() {
    for (PMFT_RECORD record : records_) {
      FreeMFTRecordData(record);
      DisposeMFTRecord(record);
    }
  }

  PMFT_RECORD Make(std::u16string_view name, PMFT_RECORD parent, bool folder, std::uint64_t size = 0) {
    PMFT_RECORD record = NewMFTRecord();
    records_.push_back(record);
    SetRecordName(*record, name);
    record->ParentMFTRec = parent;
    record->FileRecFlags = static_cast<std::uint16_t>(folder ? 3 : 1);
    record->FileSize = size;
    record->SubFoldersTotSize = size;
    return record;
  }

 private:
  std::vector<PMFT_RECORD> records_;
};

// Builds a store by hand, as the directory scanner and the CSV reader do.
class HandBuiltStore {
 public:
  HandBuiltStore() { root = Folder(u"/", nullptr); }
  PMFT_RECORD Folder(std::u16string_view name, PMFT_RECORD parent) { return Add(name, parent, true, 0, 0); }
  PMFT_RECORD File(std::u16string_view name, PMFT_RECORD parent, std::uint64_t size, std::uint64_t allocated) {
    return Add(name, parent, false, size, allocated);
  }
  PMFT_RECORD Add(std::u16string_view name, PMFT_RECORD parent, bool folder, std::uint64_t size,
                  std::uint64_t allocated) {
    PMFT_RECORD record = NewMFTRecord();
    record->RecNo = next++;
    record->FileRecFlags = static_cast<std::uint16_t>(folder ? 3 : 1);
    record->ParentMFTRec = parent;
    record->FileSize = size;
    record->AllocSize = allocated;
    SetRecordName(*record, name);
    engine.AddToFileList(record);
    if (folder) engine.AddToDirList(record);
    return record;
  }
  TNTFS_FILES engine;
  PMFT_RECORD root;
  std::uint64_t next = 5;
};

// An engine as a table pass sets it up: 1 KiB records, 4 KiB clusters, index arrays
// sized for a table of tableRecords records.
inline std::unique_ptr<TNTFS_FILES> MakeTableEngine(std::uint64_t tableRecords = 1000,
                                                    std::uint32_t clusterSize = 4096) {
  auto engine = std::make_unique<TNTFS_FILES>();
  Internals(*engine).FVolData.BytesPerFileRecordSegment = 1024;
  Internals(*engine).FVolData.BytesPerCluster = clusterSize;
  Internals(*engine).FVolData.MftValidDataLength = static_cast<std::int64_t>(tableRecords * 1024);
  engine->NumMFTRecords = static_cast<std::int32_t>(tableRecords);
  Internals(*engine).FRecNoLimit = tableRecords;
  Internals(*engine).FFileListIndex.assign(tableRecords, 0);
  Internals(*engine).FDirListIndex.assign(tableRecords, 0);
  return engine;
}

// What the decoder thread does with one raw record, read at recNo (NumberedAt): decode
// it and place it and its further names. Returns whether it decoded.
inline bool DecodeAndPlace(TNTFS_FILES& engine, std::vector<std::uint8_t> raw, std::uint64_t recNo) {
  raw = NumberedAt(std::move(raw), recNo);
  THardLinkList links;
  TMFT_RECORD target{};
  const bool decoded = engine.DecodeMFTRecord(raw, target, recNo, links, {});
  if (decoded) {
    engine.PlaceDecodedRecord(target, links);
  } else {
    links.FreeAll();
  }
  FreeMFTRecordData(&target);
  return decoded;
}

// Every live entry of the file list with the given record number.
inline std::vector<PMFT_RECORD> EntriesOf(const TNTFS_FILES& engine, std::uint64_t recNo) {
  std::vector<PMFT_RECORD> found;
  for (PMFT_RECORD record : engine.FFileList) {
    if (record != nullptr && record->RecNo == recNo) found.push_back(record);
  }
  return found;
}

inline std::u16string NameOf(const TMFT_RECORD* record) {
  return record ? std::u16string(RecordName(*record)) : std::u16string(u"<nil>");
}

}  // namespace veltrum::scan::testing
