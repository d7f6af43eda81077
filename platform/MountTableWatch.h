// Tells the user-interface thread when the mount table changes (a file system mounted,
// unmounted or moved), so the drive list can follow.
//
// The kernel marks /proc/self/mountinfo with POLLPRI (and POLLERR) after every change
// of this process's mount namespace. One worker thread waits in poll() on it and posts
// each change to the MainThread; the worker never touches the caller's data. Made and
// destroyed on the user-interface thread; the destructor wakes and joins the worker, and
// a change posted before that but run after it is dropped. Where the table cannot be
// opened the watch is inert (Active() false), which is no error; a worker that cannot
// start is one (Failure()), for the caller to tell.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/MainThread.h"
#include "platform/UniqueFd.h"

namespace veltrum::platform {

inline constexpr const char* kMountTableFile = "/proc/self/mountinfo";

class MountTableWatch {
 public:
  MountTableWatch(std::shared_ptr<MainThread> mainThread, std::function<void()> onChange,
                  const std::string& mountTable = kMountTableFile);
  ~MountTableWatch();
  MountTableWatch(const MountTableWatch&) = delete;
  MountTableWatch& operator=(const MountTableWatch&) = delete;

  bool Active() const { return worker_.joinable(); }
  // Why the table is not followed although it could be read: its worker could not start
  // (a limit on threads or memory). Empty otherwise.
  const std::string& Failure() const { return failure_; }

 private:
  void Wait();  // the worker

  std::shared_ptr<MainThread> mainThread_;
  // Shared with the posted tasks: emptied by the destructor, so a late one does nothing.
  std::shared_ptr<std::function<void()>> onChange_;
  UniqueFd table_;
  UniqueFd wake_;  // an eventfd the destructor writes
  std::string failure_;
  std::thread worker_;
};

}  // namespace veltrum::platform
