#include "tests/mainwindow/export/ExportTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <vector>

#include "mainwindow/export/core/CsvText.h"
#include "mainwindow/export/core/FilesCsvExport.h"
#include "mainwindow/export/core/RecordExportTree.h"
#include "platform/pure/FileNames.h"
#include "scan/Drives.h"
#include "tests/scan/support/EngineInternals.h"

namespace veltrum::mainwindow::exports::testing {

using scan::FieldValue;
using scan::PMFT_RECORD;

RecordStore::RecordStore() : engine(std::make_unique<scan::TNTFS_FILES>()) {}

PMFT_RECORD RecordStore::Folder(PMFT_RECORD parent, std::u16string_view name, double modified) {
  PMFT_RECORD record = File(parent, name, 0, 0, modified);
  record->FileRecFlags = scan::kRecordInUse | scan::kRecordIsFolder;
  record->DOSAttrib = 0x10;
  engine->AddToDirList(record);
  return record;
}

PMFT_RECORD RecordStore::File(PMFT_RECORD parent, std::u16string_view name, std::uint64_t size, std::uint64_t allocated,
                              double modified) {
  PMFT_RECORD record = scan::NewMFTRecord();
  record->RecNo = next_++;
  record->FileRecFlags = scan::kRecordInUse;
  record->ParentMFTRec = parent;
  record->FileSize = size;
  record->AllocSize = allocated;
  record->ModifiedDate = modified;
  record->LastAccessDate = modified + 1;
  record->CreatedDate = modified - 1;
  record->DOSAttrib = 0x20;
  scan::SetRecordName(*record, name);
  engine->AddToFileList(record);
  return record;
}

std::ostream& operator<<(std::ostream& out, const TreeEntry& e) {
  return out << (e.Folder ? "folder" : "file") << " size " << e.Size << " alloc " << e.Allocated
             << (e.DoNotCount ? " (not counted)" : "") << " attrib " << e.Attributes << " files " << e.Files
             << " folders " << e.Folders << " modified " << e.Modified;
}

namespace {

TreeEntry EntryOf(const scan::TMFT_RECORD& r, const std::string& modified) {
  TreeEntry e;
  e.Folder = scan::IsFolder(r);
  e.Size = r.SubFoldersTotSize;
  e.Allocated = r.SubFoldersTotSizeAlloc;
  e.DoNotCount = r.DoNotCountFlag;
  e.Attributes = r.DOSAttrib;
  e.Files = r.SubFoldersNumFiles;
  e.Folders = r.SubFoldersNumDirs;
  e.Modified = modified;
  return e;
}

}  // namespace

std::map<std::string, TreeEntry> TreeOf(const scan::TNTFS_FILES& engine) {
  std::map<std::string, TreeEntry> tree;
  std::vector<const scan::TMFT_RECORD*> pending{engine.FFileList.front()};
  const TCsvLocale locale;
  while (!pending.empty()) {
    const scan::TMFT_RECORD* r = pending.back();
    pending.pop_back();
    tree[scan::GetFullPathBytes(r)] = EntryOf(*r, FormatCsvDate(r->ModifiedDate, locale));
    if (r->Children) pending.insert(pending.end(), r->Children->begin(), r->Children->end());
  }
  return tree;
}

std::map<std::string, TreeEntry> ImportedTreeBelow(const scan::TNTFS_FILES& engine, const std::string& rootPath) {
  std::map<std::string, TreeEntry> tree;
  const TCsvLocale locale;
  for (const PMFT_RECORD r : engine.FFileList) {
    if (r == nullptr) continue;
    const std::string path = scan::GetFullPathBytes(r);
    if (path != rootPath && path.rfind(rootPath + "/", 0) != 0) continue;
    tree[path] = EntryOf(*r, FormatCsvDate(r->ModifiedDate, locale));
  }
  return tree;
}

std::unique_ptr<scan::TNTFS_FILES> ScanFolder(const std::string& path) {
  auto engine = std::make_unique<scan::TNTFS_FILES>(scan::TSlowSource{platform::DecodeFileName(path)}, false);
  engine->ProcessMFTRecords(true);
  EXPECT_FALSE(engine->WasError) << engine->ErrorMEssage.English();
  engine->CalculateDirSizes(true);
  return engine;
}

std::string ExportFolderTree(scan::TNTFS_FILES& engine, const std::string& csv) {
  const scan::TFinishedScan scanned{engine};
  const scan::TFinishedScan* engines[] = {&scanned};
  const TRecordExportTree tree(engines, TTreeSort::ByName);
  ExportFilesAndFolders(tree, {}, TExportedView::FolderTree, csv, TFilesCsvOptions{});
  return ReadFile(csv);
}

std::unique_ptr<scan::TNTFS_FILES> ImportCsv(const std::string& path) {
  auto engine = std::make_unique<scan::TNTFS_FILES>(scan::TSlowSource{platform::DecodeFileName(path)}, false);
  engine->ProcessMFTRecords(true);
  EXPECT_FALSE(engine->WasError) << engine->ErrorMEssage.English() << " "
                                 << Internals(*engine).Slow().Csv.Failure.English();
  engine->CalculateDirSizes(true);
  return engine;
}

int RunVeltrum(std::vector<std::string> arguments, std::string& errors, TUnattendedRun::Seams seams) {
  std::ostringstream stream;
  const int code =
      RunUnattended(scan::CommandLineSwitches(std::move(arguments)), scan::TDriveTable({}), std::move(seams), stream);
  errors = stream.str();
  return code;
}

}  // namespace veltrum::mainwindow::exports::testing
