// Scans one folder as the scan thread does (the folder scan, then the totals) and
// prints "<entries> <seconds> <peak RSS bytes> <total size> <files> <folders>".
//
// Usage: dirscan_bench FOLDER [WORKERS]. The process ends without freeing the
// records, as the peers it is compared with do.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/pure/FileNames.h"
#include "scan/NtfsFiles.h"
#include "scan/detail/DirectoryScan.h"
#include "tests/scan/support/EngineInternals.h"

namespace {

long RssAfterScan = 0;

long CurrentRss() {
  long pages = 0, resident = 0;
  if (std::FILE* file = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(file);
  }
  return resident * ::sysconf(_SC_PAGESIZE);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: dirscan_bench FOLDER [WORKERS]\n");
    return 2;
  }
  using namespace veltrum;
  const auto start = std::chrono::steady_clock::now();
  auto* engine = new scan::TNTFS_FILES();
  Internals(*engine).Slow();  // read in slow mode
  engine->FSource = platform::DecodeFileName(argv[1]);
  const unsigned workers = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : scan::FolderListingThreads();
  scan::detail::ScanFolderTree(*engine, workers);
  const auto scanned = std::chrono::steady_clock::now();
  RssAfterScan = CurrentRss();
  engine->CalculateDirSizes(true);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr, "rss after scan %ld MB; ", RssAfterScan / (1 << 20));
  std::fprintf(stderr, "scan %.3f s, totals %.3f s\n", std::chrono::duration<double>(scanned - start).count(),
               std::chrono::duration<double>(std::chrono::steady_clock::now() - scanned).count());
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const scan::TMFT_RECORD& root = *engine->FFileList[0];
  std::printf("%zu %.3f %lld %llu %d %d\n", engine->FFileList.size(), seconds,
              static_cast<long long>(usage.ru_maxrss) * 1024, static_cast<unsigned long long>(root.SubFoldersTotSizeAlloc),
              root.SubFoldersNumFiles, root.SubFoldersNumDirs);
  std::fflush(stdout);
  ::_exit(0);
}
