// delete_bench names FOLDER PREFIX COUNT
//   makes FOLDER holding COUNT empty folders PREFIX<n>-AbCdEfGh (n from 0): with the
//   prefix ".veltrum-deleting-", the names of a delete's private folders, which whoever
//   may write a folder can give its entries.
// delete_bench tree FOLDER COUNT
//   makes FOLDER holding COUNT entries: COUNT / 2 folders, each holding one file, so that
//   a delete of it works in as many folders as it can.
// delete_bench wide FOLDER FOLDERS FILES
//   makes FOLDER holding FOLDERS folders of FILES one-byte files each: a delete of it
//   removes many entries in few folders, as a user's tree of photos or mails holds them.
// delete_bench delete FOLDER
//   deletes FOLDER for good as the window does, as a scan of its parent saw it (every
//   entry known by its device and inode). Exits with 1 when anything could not be
//   deleted, naming it on standard error.
// delete_bench flat FOLDER COUNT
//   makes FOLDER holding COUNT one-byte files file0, file1, ...
// delete_bench some FOLDER COUNT present|gone
//   deletes the files file0 .. file<COUNT-1> of FOLDER for good, each selected as the
//   window selects files, as a scan of FOLDER's parent saw them; with `gone` they were
//   moved out of FOLDER (into FOLDER.moved) after the scan, so that none is where the
//   scan saw it. Prints the delete's seconds and the items its progress counted settled;
//   exits with 1 when it did not count them all, or told what it should not.
// Its record of the work goes where the program's goes ($XDG_STATE_HOME/Veltrum3/work).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/pure/PathParts.h"
#include "platform/removal/DeletionProgress.h"
#include "platform/removal/FileDeletion.h"
#include "tests/platform/desktop/SeenPathSupport.h"

namespace {

bool MakeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0; }

bool MakeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool written = ::write(fd, "x", 1) == 1;
  return ::close(fd) == 0 && written;
}

int MakeNames(const std::string& folder, const std::string& prefix, long count) {
  if (!MakeFolder(folder)) return 1;
  for (long n = 0; n < count; ++n) {
    if (!MakeFolder(folder + "/" + prefix + std::to_string(n) + "-AbCdEfGh")) return 1;
  }
  return 0;
}

int MakeTree(const std::string& folder, long count) {
  if (!MakeFolder(folder)) return 1;
  for (long n = 0; n < count / 2; ++n) {
    const std::string inner = folder + "/folder" + std::to_string(n);
    if (!MakeFolder(inner) || !MakeFile(inner + "/file")) return 1;
  }
  return 0;
}

int MakeWide(const std::string& folder, long folders, long files) {
  if (!MakeFolder(folder)) return 1;
  for (long n = 0; n < folders; ++n) {
    const std::string inner = folder + "/folder" + std::to_string(n);
    if (!MakeFolder(inner)) return 1;
    for (long k = 0; k < files; ++k) {
      if (!MakeFile(inner + "/file" + std::to_string(k))) return 1;
    }
  }
  return 0;
}

int MakeFlat(const std::string& folder, long count) {
  if (!MakeFolder(folder)) return 1;
  for (long n = 0; n < count; ++n) {
    if (!MakeFile(folder + "/file" + std::to_string(n))) return 1;
  }
  return 0;
}

// The files file0 .. file<count-1> of `folder` deleted as the window deletes a selection.
int DeleteSome(const std::string& folder, long count, bool gone) {
  const std::string parent(veltrum::platform::FolderOf(folder));
  const std::string name(veltrum::platform::LastPartOf(folder));
  std::vector<veltrum::platform::SeenPath> items;
  for (long n = 0; n < count; ++n) items.push_back(veltrum::testing::SeenNow(parent, name + "/file" + std::to_string(n)));
  if (gone) {
    const std::string moved = folder + ".moved";
    if (!MakeFolder(moved)) return 1;
    for (long n = 0; n < count; ++n) {
      const std::string file = "/file" + std::to_string(n);
      if (::rename((folder + file).c_str(), (moved + file).c_str()) != 0) return 1;
    }
  }
  veltrum::platform::DeletionProgress progress;
  std::vector<veltrum::platform::DeletionFailure> failures;
  const auto start = std::chrono::steady_clock::now();
  veltrum::platform::DeleteAsSeen(items, &progress, failures);
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  std::printf("%.6f %llu\n", seconds.count(), static_cast<unsigned long long>(progress.SettledCount()));
  // Gone, each is told as not where the scan saw it; present, none is told.
  const bool toldRight = failures.size() == (gone ? std::size_t(count) : 0);
  if (!toldRight) std::fprintf(stderr, "%zu items told\n", failures.size());
  return toldRight && progress.SettledCount() == std::uint64_t(count) ? 0 : 1;
}

int Delete(const std::string& folder) {
  const std::string parent(veltrum::platform::FolderOf(folder));
  const std::string name(veltrum::platform::LastPartOf(folder));
  const auto failures = veltrum::platform::DeleteAsSeen(veltrum::testing::SeenNow(parent, name));
  for (const auto& failure : failures) {
    std::fprintf(stderr, "%s: %s\n", failure.path.c_str(), failure.reason.English().c_str());
  }
  return failures.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "names" && argc == 5) return MakeNames(argv[2], argv[3], std::strtol(argv[4], nullptr, 10));
  if (command == "tree" && argc == 4) return MakeTree(argv[2], std::strtol(argv[3], nullptr, 10));
  if (command == "wide" && argc == 5) {
    return MakeWide(argv[2], std::strtol(argv[3], nullptr, 10), std::strtol(argv[4], nullptr, 10));
  }
  if (command == "delete" && argc == 3) return Delete(argv[2]);
  if (command == "flat" && argc == 4) return MakeFlat(argv[2], std::strtol(argv[3], nullptr, 10));
  if (command == "some" && argc == 5 && (std::string(argv[4]) == "present" || std::string(argv[4]) == "gone")) {
    return DeleteSome(argv[2], std::strtol(argv[3], nullptr, 10), std::string(argv[4]) == "gone");
  }
  std::fprintf(stderr,
               "usage: delete_bench names FOLDER PREFIX COUNT | delete_bench tree FOLDER COUNT | "
               "delete_bench wide FOLDER FOLDERS FILES | delete_bench delete FOLDER | delete_bench flat FOLDER COUNT | "
               "delete_bench some FOLDER COUNT present|gone\n");
  return 2;
}
