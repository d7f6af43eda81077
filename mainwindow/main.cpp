// Program entry. Until the main window is built, the program scans the target given on
// the command line with the engine a window would choose for it and prints the totals
// and the largest items directly below the root.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "platform/FileNames.h"
#include "platform/Files.h"
#include "platform/NtfsVolume.h"
#include "scan/CommandLineSwitches.h"
#include "platform/DebugLog.h"
#include "scan/NtfsFiles.h"

namespace {

using namespace veltrum;
using scan::TNTFS_FILES;

bool HasExtension(const std::string& path, const char* extension) {
  const std::size_t length = std::strlen(extension);
  return path.size() > length && strcasecmp(path.c_str() + path.size() - length, extension) == 0;
}

// The engine a scan of target needs. What the path is decides before its extension:
// a block device is read as a volume (the engine says when it holds no NTFS); a folder,
// or a file with an NTFS boot sector, is read raw where we may, a ".mft" file as a
// dump; everything else goes to the directory or CSV scan, which refuses what it
// cannot read.
std::unique_ptr<TNTFS_FILES> MakeEngine(const std::string& target) {
  const std::u16string name = platform::DecodeFileName(target);
  const platform::FileKind kind = platform::KindOf(target);
  if (kind == platform::FileKind::BlockDevice)
    return std::make_unique<TNTFS_FILES>(scan::TVolumeSource{target, name, 0}, false);
  if (kind == platform::FileKind::Folder || kind == platform::FileKind::Regular) {
    if (const std::optional<std::string> device = platform::ResolveNtfsSource(target);
        device && platform::IsReadable(*device)) {
      return std::make_unique<TNTFS_FILES>(scan::TVolumeSource{*device, name, 0}, false);
    }
  }
  if (kind == platform::FileKind::Regular && HasExtension(target, ".mft"))
    return std::make_unique<TNTFS_FILES>(scan::TDumpSource{target}, false);
  return std::make_unique<TNTFS_FILES>(scan::TSlowSource{name}, false);
}

std::string Path(const scan::TMFT_RECORD& record) { return platform::EncodeFileName(scan::GetFullPath(&record)); }

void PrintSummary(TNTFS_FILES& engine) {
  const scan::PMFT_RECORD root = engine.FFileList.empty() ? nullptr : engine.FFileList.front();
  if (root == nullptr) return;
  std::printf("%s: %d files, %d folders, %llu bytes, %llu bytes allocated\n", Path(*root).c_str(),
              int(root->SubFoldersNumFiles), int(root->SubFoldersNumDirs),
              static_cast<unsigned long long>(root->SubFoldersTotSize),
              static_cast<unsigned long long>(root->SubFoldersTotSizeAlloc));
  if (root->Children == nullptr) return;
  std::vector<scan::PMFT_RECORD> largest(root->Children->begin(), root->Children->end());
  std::sort(largest.begin(), largest.end(),
            [](auto a, auto b) { return a->SubFoldersTotSize > b->SubFoldersTotSize; });
  largest.resize(std::min<std::size_t>(largest.size(), 10));
  for (const scan::PMFT_RECORD item : largest) {
    std::printf("  %14llu  %s\n", static_cast<unsigned long long>(item->SubFoldersTotSize), Path(*item).c_str());
  }
}

}  // namespace

int main() {
  platform::InitDebugLog();
  platform::DebugLogEnabled = scan::GetSwitchValue("debug", "0") == "1";
  const std::string target = scan::GetPlainArgument(1);
  if (target.empty()) {
    std::printf("usage: veltrum <folder | NTFS device or image | dump.mft | export.csv> [--debug]\n"
                "The main window is not built yet; this scans one target and prints its totals.\n");
    return 0;
  }
  if (platform::StatusOf(target).kind == platform::FileKind::Missing) {
    std::fprintf(stderr, "%s: %s\n", target.c_str(), std::strerror(errno));
    return 1;
  }
  try {
    const std::unique_ptr<TNTFS_FILES> engine = MakeEngine(target);
    engine->ProcessMFTRecords(true);
    if (engine->WasError) {
      std::fprintf(stderr, "%s: %s\n", target.c_str(), engine->ErrorMEssage.c_str());
      return 1;
    }
    // A partial result is told, as the window shows it beside the target.
    for (const std::string& warning : engine->Warnings) std::fprintf(stderr, "%s: %s\n", target.c_str(), warning.c_str());
    engine->CalculateDirSizes(true, engine->FSlowMode && platform::KindOf(target) == platform::FileKind::Regular);
    PrintSummary(*engine);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", target.c_str(), error.what());
    return 1;
  }
  return 0;
}
