// Every export reaches the disk before it takes the user's file name: the test binary
// stands in for fsync(2) and renameat(2) (its definitions win over the C library's for
// the statically linked program code), records the calls and hands them on, and each
// export must have synced the file it renames over the target.
#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <mutex>
#include <string>
#include <vector>

#include "mainwindow/export/core/FileTypesCsvExport.h"
#include "mainwindow/export/core/FilesCsvExport.h"
#include "mainwindow/export/core/MftDumpCommand.h"
#include "mainwindow/export/core/RecordExportTree.h"
#include "tests/mainwindow/export/ExportTestSupport.h"
#include "tests/scan/ntfs/NtfsTestImages.h"

namespace {

struct FileCall {
  std::string call;  // "fsync" or "rename"
  std::string from;  // the file synced, or renamed
  std::string to;
};

std::mutex& CallsLock() {
  static std::mutex lock;
  return lock;
}
std::vector<FileCall>& Calls() {
  static std::vector<FileCall> calls;
  return calls;
}

std::string PathOfDescriptor(int fd) {
  char buffer[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer);
  return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
  static const auto real = Next<int (*)(int)>("fsync");
  {
    const std::lock_guard guard(CallsLock());
    Calls().push_back({"fsync", PathOfDescriptor(fd), {}});
  }
  return real(fd);
}

// The replacement renames within the folder it opened: the names are made whole here.
extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
  static const auto real = Next<int (*)(int, const char*, int, const char*)>("renameat");
  {
    const std::lock_guard guard(CallsLock());
    Calls().push_back({"rename", PathOfDescriptor(fromFolder) + "/" + from, PathOfDescriptor(toFolder) + "/" + to});
  }
  return real(fromFolder, from, toFolder, to);
}

namespace veltrum::mainwindow::exports {
namespace {

// True when `target` was renamed into place from a file synced before.
bool SyncedBeforeRename(const std::string& target) {
  const std::lock_guard guard(CallsLock());
  std::vector<std::string> synced;
  for (const FileCall& call : Calls()) {
    if (call.call == "fsync") synced.push_back(call.from);
    if (call.call == "rename" && call.to == target)
      return std::find(synced.begin(), synced.end(), call.from) != synced.end();
  }
  return false;
}

TEST(ExportSync, EveryExportIsSyncedBeforeItReplacesTheTarget) {
  testing::RecordStore store;
  auto* root = store.Folder(nullptr, u"/r");
  store.File(root, u"a.txt", 10, 4096);
  store.Finish();
  const scan::TFinishedScan scanned{*store.engine};
  const scan::TFinishedScan* engines[] = {&scanned};
  testing::TempFolder folder;
  // An existing export is replaced, a new one created: both are synced first.
  testing::WriteFile(folder / "files.csv", "previous");

  const TRecordExportTree tree(engines, TTreeSort::ByName);
  ExportFilesAndFolders(tree, {}, TExportedView::FolderTree, folder / "files.csv", TFilesCsvOptions{});
  EXPECT_TRUE(SyncedBeforeRename(folder / "files.csv"));

  TFileTypeTable table;
  table.Build(engines, nullptr, tree.TopLevel());
  struct : TFileTypeNames {
    std::string TypeName(std::string_view) override { return {}; }
  } names;
  ExportFileTypes(table.Rows(), names, folder / "types.csv", TCsvLocale{}, table.LowerBounds());
  EXPECT_TRUE(SyncedBeforeRename(folder / "types.csv"));

  TDumpRequest request;
  request.CommandLineMode = true;
  request.FileNameTemplate = folder / "volume.mft";
  request.Volume = scan::TVolumeSource{veltrum::testing::SmallImage("export-sync", {}), u"/mnt/x", 0};
  TDumpSeams seams;
  seams.IsElevated = [] { return true; };
  const TDumpResult result = DumpMFTFile(request, seams);
  ASSERT_EQ(result.Outcome, TDumpOutcome::Written) << result.Message.English();
  EXPECT_TRUE(SyncedBeforeRename(folder / "volume.mft"));
}

}  // namespace
}  // namespace veltrum::mainwindow::exports
