// One piece of work run off the user-interface thread, its end handed back to that
// thread: work whose time grows with what it reads or removes (what interrupted deletes
// left, a delete of many entries), while the window goes on answering its user.
//
// Made and destroyed on the user-interface thread. An error the work raised is raised
// again on the user-interface thread, where the program's handler for unhandled errors
// takes it, after the owner's end has run all the same. Where no thread can be started (a limit of threads or of memory), the work
// runs at once on the caller's thread, and its end is handed over all the same: slower,
// never lost.
//
// The destructor waits for the work to end, for `endBound` at most, and an end not
// handed over by then is dropped; an error the work raised is then told (standard error
// and the debug log) rather than dropped with it. Work that has not ended by the bound
// may still use what its owner frees next, so the process ends there, with 1, and says
// why: what a delete left half done is finished at the next start, as after a kill.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/MainThread.h"

namespace veltrum::platform {

class BackgroundTask {
 public:
  // How long the destructor waits for work that has not ended.
  static constexpr std::chrono::milliseconds kEndBound{10000};

  BackgroundTask(std::shared_ptr<MainThread> mainThread, std::function<void()> work, std::function<void()> done,
                 std::chrono::milliseconds endBound = kEndBound);
  ~BackgroundTask();
  BackgroundTask(const BackgroundTask&) = delete;
  BackgroundTask& operator=(const BackgroundTask&) = delete;

  // The work has ended (its end may not have been handed over yet).
  bool Ended() const;

 private:
  struct Shared;
  // Shared with the thread and the posted end: the destructor empties its `done`, so a
  // late end does nothing.
  std::shared_ptr<Shared> shared_;
  std::chrono::milliseconds endBound_;
  std::thread thread_;  // last: starts once the fields above are ready
};

}  // namespace veltrum::platform
