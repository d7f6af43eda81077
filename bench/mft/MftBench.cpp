// mft_bench build IMAGE FILES : an NTFS image with about FILES files in a folder tree
//                               shaped like a desktop disk (deep program and user trees,
//                               mostly small files, some large ones, a few hard links).
// mft_bench scan IMAGE        : one complete table pass with folder totals; prints
//                               "records N seconds S rss BYTES" and ends as the
//                               unattended run does: the records go with the exit.
//                               VELTRUM_PHASES=FILE appends each phase's time and
//                               faults to FILE (platform/PhaseLog.h).
//                               VELTRUM_BENCH_SMALL_PAGES=1 gives the process no
//                               transparent huge pages, as when the kernel has none
//                               free: the case a pass must also keep fast.
#include <sys/prctl.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/PhaseLog.h"
#include "platform/ProcessEnd.h"
#include "scan/NtfsFiles.h"
#include "tests/scan/ntfs/image/NtfsImageWriter.h"

using namespace veltrum;

namespace {

int Build(const std::string& image, std::uint64_t files) {
  using testing::NtfsImageWriter;
  using testing::U16;
  testing::NtfsFormat format;
  // Room for the table (1 KiB a file), folder indexes and the larger files.
  format.Bytes = (files * 2600 + (512ull << 20)) / 4096 * 4096;
  NtfsImageWriter::Format(image, format);
  NtfsImageWriter w(image);
  std::mt19937_64 random(2024);
  const char* extensions[] = {".dll", ".txt", ".jpg", ".png", ".h", ".cpp", ".json", ".xml", ".mp3", ".log", ".js",
                              ".py", ".exe", ".dat", ".html", ".css", ".pdf", ".ini", ""};
  struct Pending {
    std::uint64_t folder;
    int depth;
  };
  std::vector<Pending> folders;
  for (const char* top : {"Windows", "Program Files", "Users", "ProgramData", "Projects", "Games"})
    folders.push_back({w.Folder(NtfsImageWriter::kRoot, U16(top)), 1});
  std::uint64_t made = 0, folderCount = 0, linked = 0;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> linkable;  // (file, folder)
  for (std::size_t next = 0; made < files; ++next) {
    Pending at = folders[next % folders.size()];
    if (next >= folders.size()) {
      // Breadth exhausted: grow a new branch below a random folder.
      at = folders[random() % folders.size()];
    }
    const int fileCount = int(5 + random() % 60);
    for (int i = 0; i < fileCount && made < files; ++i, ++made) {
      std::string name = "item_" + std::to_string(made) + extensions[random() % std::size(extensions)];
      std::uint64_t size = random() % 100 < 97 ? random() % 600 : 4096 + random() % 60000;
      std::uint64_t file = w.File(at.folder, U16(name), size);
      if (random() % 200 == 0) linkable.push_back({file, at.folder});
    }
    const int subfolders = at.depth < 12 ? int(random() % 5) : 0;
    for (int i = 0; i < subfolders; ++i, ++folderCount)
      folders.push_back({w.Folder(at.folder, U16("folder_" + std::to_string(folderCount))), at.depth + 1});
  }
  for (const auto& [file, folder] : linkable)
    w.Link(file, folders[random() % folders.size()].folder, U16("link_" + std::to_string(linked++)));
  w.Close();
  std::printf("built %llu files, %llu folders, %llu links\n", (unsigned long long)made,
              (unsigned long long)folderCount, (unsigned long long)linked);
  return 0;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int Scan(const std::string& image, platform::TPhaseLog& phases) {
  const auto start = std::chrono::steady_clock::now();
  auto engine = std::make_unique<scan::TNTFS_FILES>(scan::TVolumeSource{image, u"/bench", 0}, false);
  phases.Mark("engine");
  engine->ProcessMFTRecords(true);
  phases.Mark("records");
  engine->CalculateDirSizes(true);
  phases.Mark("totals");
  const double seconds = SecondsSince(start);
  if (engine->WasError) {
    std::fprintf(stderr, "scan failed: %s\n", engine->ErrorMEssage.English().c_str());
    return 1;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("records %d seconds %.3f rss %lld\n", engine->NumMFTRecords.load(), seconds,
              static_cast<long long>(usage.ru_maxrss) * 1024);
  std::fflush(stdout);
  phases.Mark("printed");
  if constexpr (!platform::kLeakCheckedBuild) platform::EndProcessNow(0);
  return 0;
}

// Huge pages off for this process alone, before any memory is mapped for records.
void SmallPagesIfAsked() {
  const char* asked = std::getenv("VELTRUM_BENCH_SMALL_PAGES");
  if (asked == nullptr || std::string(asked) != "1") return;
  if (::prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) != 0) {
    std::perror("mft_bench: huge pages could not be turned off");
    std::exit(2);
  }
}

}  // namespace

int main(int argc, char** argv) {
  SmallPagesIfAsked();
  platform::TPhaseLog phases;
  phases.Mark("start-up");
  if (argc >= 4 && std::string(argv[1]) == "build") return Build(argv[2], std::strtoull(argv[3], nullptr, 10));
  if (argc >= 3 && std::string(argv[1]) == "scan") return Scan(argv[2], phases);
  std::fprintf(stderr, "usage: mft_bench build IMAGE FILES | mft_bench scan IMAGE\n");
  return 2;
}
