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
// Its record of the work goes where the program's goes ($XDG_STATE_HOME/Veltrum3/work).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/pure/PathParts.h"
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
  std::fprintf(stderr,
               "usage: delete_bench names FOLDER PREFIX COUNT | delete_bench tree FOLDER COUNT | "
               "delete_bench wide FOLDER FOLDERS FILES | delete_bench delete FOLDER\n");
  return 2;
}
