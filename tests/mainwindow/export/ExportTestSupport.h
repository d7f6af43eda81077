// Shared helpers of the export suites: a record store built by hand, a scan's tree as
// comparable entries, and the unattended run in this process.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/export/core/ExportTree.h"
#include "mainwindow/export/core/UnattendedRun.h"
#include "scan/NtfsFiles.h"
#include "tests/support/FileContents.h"
#include "tests/support/TempFolder.h"

namespace veltrum::mainwindow::exports::testing {

// A store filled by hand, as the directory scanner fills one: the first record added
// is the root. Finish() computes the totals.
class RecordStore {
 public:
  RecordStore();
  scan::PMFT_RECORD Folder(scan::PMFT_RECORD parent, std::u16string_view name, double modified = 45000.5);
  scan::PMFT_RECORD File(scan::PMFT_RECORD parent, std::u16string_view name, std::uint64_t size,
                         std::uint64_t allocated, double modified = 45000.5);
  void Finish() { engine->CalculateDirSizes(true); }

  std::unique_ptr<scan::TNTFS_FILES> engine;

 private:
  std::uint64_t next_ = 5;
};

using veltrum::testing::ReadFile;
using veltrum::testing::TempFolder;
using veltrum::testing::WriteFile;
using veltrum::testing::WriteFileOfSize;

// What the CSV carries of one record, in comparable form (the date as the export
// writes it, in local time to the second).
struct TreeEntry {
  bool Folder = false;
  std::uint64_t Size = 0;
  std::uint64_t Allocated = 0;
  bool DoNotCount = false;
  std::uint32_t Attributes = 0;
  std::int32_t Files = 0;
  std::int32_t Folders = 0;
  std::string Modified;
  bool operator==(const TreeEntry&) const = default;
};
std::ostream& operator<<(std::ostream& out, const TreeEntry& entry);

// Every record reachable from the engine's root through Children, by full path (bytes).
std::map<std::string, TreeEntry> TreeOf(const scan::TNTFS_FILES& engine);
// Every record of an imported CSV at or below rootPath, by full path.
std::map<std::string, TreeEntry> ImportedTreeBelow(const scan::TNTFS_FILES& engine, const std::string& rootPath);

// The file list as the export walks it: the nodes in their order, none with children.
struct TFileListTree final : TExportTree {
  std::vector<TExportNode> nodes;
  std::vector<TExportNode> TopLevel() const override { return nodes; }
  void Children(const TExportNode&, std::vector<TExportNode>& out) const override { out.clear(); }
  bool SortedByAllocated() const override { return false; }
};

// Exports the engine's folder tree, sorted by name, as the window does with nothing
// selected; the file's content.
std::string ExportFolderTree(scan::TNTFS_FILES& engine, const std::string& csv);

// Scans a folder (slow mode) or re-imports a CSV file, with totals.
std::unique_ptr<scan::TNTFS_FILES> ScanFolder(const std::string& path);
std::unique_ptr<scan::TNTFS_FILES> ImportCsv(const std::string& path);

// The unattended run in this process, as the command line starts it (no drives), with
// its standard error in `errors`; its exit code.
int RunVeltrum(std::vector<std::string> arguments, std::string& errors, TUnattendedRun::Seams seams = {});

}  // namespace veltrum::mainwindow::exports::testing
