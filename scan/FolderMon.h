// TFolderMon: watches one folder (and optionally its sub-folders) and reports each
// change as a (name, action) pair on the user-interface thread.
//
// While active the monitor owns one worker thread that waits for the platform's change
// notifications (platform::FolderWatcher) and posts them to the user-interface thread
// through the MainThread the program hands in. Reports are queued, never handed over
// synchronously, so a worker can never wait on a user-interface thread that is waiting
// for it. Deactivate (and the destructor) cut the link first: a report already queued
// finds no owner and is dropped, so none arrives after Deactivate returns. The worker
// is then woken and joined, which takes milliseconds.
//
// Names are paths relative to the watched folder with "/" between parts.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/FolderWatcher.h"
#include "platform/MainThread.h"

namespace veltrum::scan {

enum TChangeType {
  ctFileName, ctDirName, ctAttr, ctSize, ctLastWriteTime, ctLastAccessTime, ctCreationTime, ctSecurityAttr
};

class TChangeTypes {
 public:
  TChangeTypes() = default;
  TChangeTypes(std::initializer_list<TChangeType> types) {
    for (TChangeType type : types) bits_ |= 1u << type;
  }
  bool Contains(TChangeType type) const { return (bits_ >> type) & 1u; }
  bool Empty() const { return bits_ == 0; }
  friend bool operator==(const TChangeTypes&, const TChangeTypes&) = default;
  // The notify-filter bits of the chosen types (FileName 0x1 ... Security 0x100).
  std::uint32_t NotifyFilter() const;

 private:
  std::uint32_t bits_ = 0;
};

// faChangesLost: more changed than the system could queue, so some changes were never
// reported; the name is empty.
// faNotWatched: changes in part of the tree go unreported, as the system refused to watch
// it: the name is the first such folder below the watched one (the system's limit of
// watches, told once), or empty when the watched folder itself could not be watched.
enum TFolderAction { faNew = 1, faRemoved, faModified, faRenamedOld, faRenamedNew, faChangesLost, faNotWatched };

struct TFolderItemInfo {
  std::u16string Name;
  TFolderAction Action = faNew;
};

class TFolderMon;
using TFolderChangeEvent = std::function<void(TFolderMon& sender, const TFolderItemInfo& item)>;
using TFolderMonNotifyEvent = std::function<void(TFolderMon& sender)>;

class TFolderMon {
 public:
  explicit TFolderMon(std::shared_ptr<platform::MainThread> mainThread);
  ~TFolderMon();  // Deactivate
  TFolderMon(const TFolderMon&) = delete;
  TFolderMon& operator=(const TFolderMon&) = delete;

  // Raises EScanError "Please specify event(s) to be monitored" for no change types,
  // "Please supply valid/existing folder" when Folder is no existing folder.
  void Activate();
  void Deactivate();
  bool IsActive() const { return FWorker != nullptr; }
  void SetIsActive(bool active) { active ? Activate() : Deactivate(); }

  const std::u16string& Folder() const { return FFolder; }
  // Linux names are case-sensitive: another letter case is another folder.
  void SetFolder(const std::u16string& folder);
  const TChangeTypes& MonitoredChanges() const { return FMonitoredChanges; }
  void SetMonitoredChanges(const TChangeTypes& changes);
  bool MonitorSubFolders() const { return FMonitorSubFolders; }
  void SetMonitorSubFolders(bool monitor);

  TFolderChangeEvent OnFolderChange;   // on the user-interface thread
  TFolderMonNotifyEvent OnActivated;   // on the thread that called Activate
  TFolderMonNotifyEvent OnDeactivated; // on the thread that called Deactivate

  // How the platform watcher behaves (the watch limit); tests lower the limit.
  platform::FolderWatcher::Options WatchOptions;

 private:
  class Worker;
  struct Link;

  std::u16string FFolder;
  std::unique_ptr<Worker> FWorker;
  TChangeTypes FMonitoredChanges;
  bool FMonitorSubFolders = false;
  std::shared_ptr<platform::MainThread> FMainThread;
  std::shared_ptr<Link> FLink;
};

}  // namespace veltrum::scan
