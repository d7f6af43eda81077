// Change notification for a folder and, optionally, its whole subtree, over inotify.
//
// inotify watches one folder per watch, so the subtree gets one watch per folder, and
// folders created or moved into it get theirs as they appear. Moves are paired by
// their cookie: within one folder they are a rename (old name, then new name); between
// two folders of the tree a removal and an addition; out of the tree a removal, into
// it an addition. Names are paths relative to the watched folder, "/" between parts.
//
// Threads: Start and Wait run on one worker thread; Stop may be called from any thread
// and wakes Wait at once. Nothing here calls back into the caller except `log`.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/UniqueFd.h"

namespace veltrum::platform {

// Kinds of change to report, as bits (the folder monitor's change types use the same).
namespace folder_watch {
inline constexpr std::uint32_t FileName = 0x1, DirName = 0x2, Attributes = 0x4, Size = 0x8, LastWrite = 0x10,
                               LastAccess = 0x20, Creation = 0x40, Security = 0x100;
}

// ChangesLost: the kernel's queue of changes overflowed and some were dropped, so what
// the caller knows of the tree may no longer hold; its name is empty.
// NotWatched: a folder of the tree gets no watch, so changes in it go unreported: the
// watched folder itself (its name empty), whatever the reason, or, once per watcher, the
// first folder below it that the watch limit left out (named).
enum class FolderChange { Added = 1, Removed, Modified, RenamedOld, RenamedNew, ChangesLost, NotWatched };

struct FolderChangeRecord {
  std::u16string name;
  FolderChange action;
  friend bool operator==(const FolderChangeRecord&, const FolderChangeRecord&) = default;
};

// True when path names an existing folder (a symbolic link to one counts).
bool IsExistingFolder(const std::string& path);

// The per-user budget of folder watches that every program of the user shares: the
// system's limit (fs.inotify.max_user_watches) and the watches this user's processes
// hold now. Empty when the limit cannot be read.
struct WatchBudget {
  std::uint64_t limit = 0;
  std::uint64_t inUse = 0;
};
std::optional<WatchBudget> ReadWatchBudget();

// The watches a scan's folder monitors may take together: a quarter of what is free,
// so the other programs of the user keep most of it. Pure, for whoever sets monitors up.
std::size_t FolderWatchCap(const WatchBudget& budget);

class FolderWatcher {
 public:
  struct Options {
    // Watches this watcher may hold; beyond it adding a watch fails as at the system's
    // limit (fs.inotify.max_user_watches). Lets tests reach the limit.
    std::size_t watchLimit = std::numeric_limits<std::size_t>::max();
    // How long a move out of one folder waits for its other half when a read ends.
    int pairingWaitMs = 20;
    std::function<void(std::string_view)> log;
  };

  // Opens the notification queue; raises std::system_error when it cannot.
  FolderWatcher(std::string folder, std::uint32_t kinds, bool subtree, Options options);
  FolderWatcher(const FolderWatcher&) = delete;
  FolderWatcher& operator=(const FolderWatcher&) = delete;

  // Watches the folder (and its subtree), level by level, so that under the watch
  // limit the top levels are the ones watched. What cannot be watched is logged and
  // appended to out (NotWatched); without a watch on the folder itself Wait only waits
  // for Stop.
  void Start(std::vector<FolderChangeRecord>& out);
  // Blocks until changes arrive, appending them to out; false once Stop was called.
  bool Wait(std::vector<FolderChangeRecord>& out);
  void Stop();

 private:
  struct PendingMove {
    std::uint32_t cookie = 0;
    int wd = -1;
    std::string path;
    bool isDir = false;
  };

  void WatchTree(const std::string& relative, std::vector<FolderChangeRecord>& out);
  // 0, or why the folder got no watch (ENOSPC: the limit).
  int AddWatch(const std::string& relative);
  void ForgetTree(const std::string& relative);
  void RenameTree(const std::string& from, const std::string& to);
  bool ReadEvents(std::vector<FolderChangeRecord>& out);
  void HandleEvent(int wd, std::uint32_t mask, std::uint32_t cookie, std::string_view name,
                   std::vector<FolderChangeRecord>& out);
  void FlushPendingMove(std::vector<FolderChangeRecord>& out);
  void Report(std::vector<FolderChangeRecord>& out, const std::string& path, FolderChange action, bool isDir,
              std::uint32_t kind);
  std::string FullPath(const std::string& relative) const;
  void Log(const std::string& text) const;

  std::string folder_;
  std::uint32_t kinds_;
  bool subtree_;
  Options options_;
  std::uint32_t mask_ = 0;
  UniqueFd queue_;
  UniqueFd wake_;
  std::atomic<bool> stopped_{false};
  std::unordered_map<int, std::string> paths_;  // watch -> folder path below folder_
  PendingMove pending_;
  std::size_t unwatched_ = 0;
  bool limitTold_ = false;  // a NotWatched record for the limit went out
  std::vector<char> buffer_;
};

}  // namespace veltrum::platform
