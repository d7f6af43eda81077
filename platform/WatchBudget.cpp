// The per-user budget of inotify watches (FolderWatcher.h): the system's limit and the
// watches this user's processes hold, counted from their descriptors' fdinfo.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <memory>
#include <string>

#include "platform/FolderWatcher.h"

namespace veltrum::platform {
namespace {

struct DirClose {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirClose>;

bool IsNumber(const char* name) {
  if (*name == '\0') return false;
  for (; *name != '\0'; ++name) {
    if (!std::isdigit(static_cast<unsigned char>(*name))) return false;
  }
  return true;
}

// Watches of one inotify descriptor: one "inotify wd:" line each.
std::uint64_t WatchesIn(const std::string& fdinfo) {
  std::ifstream in(fdinfo);
  std::uint64_t count = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("inotify wd:", 0) == 0) ++count;
  }
  return count;
}

// Every descriptor of one process that is an inotify queue, by its link's text.
std::uint64_t WatchesOfProcess(const std::string& process) {
  const DirHandle fds(::opendir((process + "/fd").c_str()));
  if (!fds) return 0;
  std::uint64_t count = 0;
  char target[64];
  while (const dirent* entry = ::readdir(fds.get())) {
    if (!IsNumber(entry->d_name)) continue;
    const std::string link = process + "/fd/" + entry->d_name;
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0 || std::string_view(target, static_cast<std::size_t>(length)) != "anon_inode:inotify") continue;
    count += WatchesIn(process + "/fdinfo/" + entry->d_name);
  }
  return count;
}

}  // namespace

std::optional<WatchBudget> ReadWatchBudget() {
  WatchBudget budget;
  std::ifstream limit("/proc/sys/fs/inotify/max_user_watches");
  if (!(limit >> budget.limit)) return std::nullopt;
  const DirHandle proc(::opendir("/proc"));
  if (!proc) return budget;
  const uid_t user = ::getuid();
  while (const dirent* entry = ::readdir(proc.get())) {
    if (!IsNumber(entry->d_name)) continue;
    const std::string process = std::string("/proc/") + entry->d_name;
    struct stat info {};
    if (::stat(process.c_str(), &info) != 0 || info.st_uid != user) continue;
    budget.inUse += WatchesOfProcess(process);
  }
  return budget;
}

std::size_t FolderWatchCap(const WatchBudget& budget) {
  const std::uint64_t free = budget.limit > budget.inUse ? budget.limit - budget.inUse : 0;
  return static_cast<std::size_t>(free / 4);
}

}  // namespace veltrum::platform
