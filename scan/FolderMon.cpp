// The folder monitor's worker and its hand-over to the user-interface thread.
#include "scan/FolderMon.h"

#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/pure/FileNames.h"
#include "platform/DebugLog.h"
#include "platform/Threads.h"
#include "platform/Process.h"
#include "scan/ScanError.h"

namespace veltrum::scan {

using platform::DebugLog;
namespace {

constexpr int kWatcherNice = 10;
constexpr std::uint32_t kNotifyBits[] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x100};

TFolderAction ActionOf(platform::FolderChange change) { return static_cast<TFolderAction>(change); }

}  // namespace

std::uint32_t TChangeTypes::NotifyFilter() const {
  std::uint32_t filter = 0;
  for (int type = ctFileName; type <= ctSecurityAttr; ++type) {
    if (Contains(static_cast<TChangeType>(type))) filter |= kNotifyBits[type];
  }
  return filter;
}

// What a queued report holds of its monitor: the owner while the worker that posted it
// is the current one, nullptr from Deactivate on. Read and cleared on the
// user-interface thread.
struct TFolderMon::Link {
  std::atomic<TFolderMon*> owner;
  explicit Link(TFolderMon* monitor) : owner(monitor) {}
};

class TFolderMon::Worker {
 public:
  Worker(std::shared_ptr<Link> link, std::shared_ptr<platform::MainThread> mainThread, std::string folder,
         std::uint32_t filter, bool subtree, platform::FolderWatcher::Options options)
      : watcher_(std::move(folder), filter, subtree, std::move(options)),
        thread_(platform::StartThread(
            [this, link = std::move(link), mainThread = std::move(mainThread)] { Run(link, *mainThread); })) {}

  ~Worker() {
    watcher_.Stop();
    thread_.join();
  }

 private:
  void Run(const std::shared_ptr<Link>& link, platform::MainThread& mainThread) noexcept {
    try {
      Follow(link, mainThread);
    } catch (const std::exception& e) {
      // Out of memory, say: the changes from now on are lost, which the owner is told.
      DebugLog("FolderMon - changes are no longer followed: " + FailureText(e));
      try {
        mainThread.Post([link] {
          TFolderMon* owner = link->owner.load();
          if (owner && owner->OnFolderChange) owner->OnFolderChange(*owner, TFolderItemInfo{{}, faChangesLost});
        });
      } catch (const std::exception&) {
        // Nothing left to tell it with; the log holds it.
      }
    }
  }

  void Follow(const std::shared_ptr<Link>& link, platform::MainThread& mainThread) {
    // Starting walks the whole tree for a watch per folder; the window goes first.
    platform::RequestThreadPriority(kWatcherNice);
    std::vector<platform::FolderChangeRecord> changes;
    watcher_.Start(changes);  // what could not be watched is the first report
    do {
      if (changes.empty()) continue;
      mainThread.Post([link, changes = std::move(changes)] {
        for (const platform::FolderChangeRecord& change : changes) {
          // A handler may deactivate the monitor: check before every report.
          TFolderMon* owner = link->owner.load();
          if (!owner || !owner->OnFolderChange) return;
          owner->OnFolderChange(*owner, TFolderItemInfo{change.name, ActionOf(change.action)});
        }
      });
      changes.clear();
    } while (watcher_.Wait(changes));
  }

  platform::FolderWatcher watcher_;
  std::thread thread_;  // last: starts once the watcher exists
};

TFolderMon::TFolderMon(std::shared_ptr<platform::MainThread> mainThread) : FMainThread(std::move(mainThread)) {
  WatchOptions.log = [](std::string_view text) { DebugLog(text); };
}

TFolderMon::~TFolderMon() { Deactivate(); }

void TFolderMon::Activate() {
  if (IsActive()) return;
  if (FMonitoredChanges.Empty()) throw EScanError(platform::Said("Please specify event(s) to be monitored"));
  const std::string folder = platform::EncodeFileName(FFolder);
  if (!platform::IsExistingFolder(folder)) throw EScanError(platform::Said("Please supply valid/existing folder"));
  auto link = std::make_shared<Link>(this);
  try {
    FWorker = std::make_unique<Worker>(link, FMainThread, folder, FMonitoredChanges.NotifyFilter(),
                                       FMonitorSubFolders, WatchOptions);
  } catch (const std::system_error& e) {
    // No notification queue (the per-user limit of queues, for one).
    DebugLog(std::string("FolderMon - ") + folder + ": " + e.what());
    throw EScanError(platform::Said("The folder cannot be monitored: %1").Part(FailureMessage(e)));
  }
  FLink = std::move(link);
  if (OnActivated) OnActivated(*this);
}

void TFolderMon::Deactivate() {
  if (!IsActive()) return;
  FLink->owner = nullptr;
  FLink.reset();
  FWorker.reset();
  if (OnDeactivated) OnDeactivated(*this);
}

void TFolderMon::SetFolder(const std::u16string& folder) {
  if (folder == FFolder) return;
  if (IsActive()) {
    throw EScanError(platform::Said(
        "Currently still actively monitoring a folder. Please deactivate before changing monitored folder."));
  }
  FFolder = folder;
}

void TFolderMon::SetMonitoredChanges(const TChangeTypes& changes) {
  if (changes == FMonitoredChanges) return;
  if (IsActive()) {
    throw EScanError(platform::Said("The monitor must be deactivated before changing the monitored event(s)"));
  }
  FMonitoredChanges = changes;
}

void TFolderMon::SetMonitorSubFolders(bool monitor) {
  if (monitor == FMonitorSubFolders) return;
  if (IsActive()) throw EScanError(platform::Said("Please deactivate the monitor first"));
  FMonitorSubFolders = monitor;
}

}  // namespace veltrum::scan
