// One piece of work run off the user-interface thread, its end handed back to that
// thread: work whose time grows with what it reads (what interrupted deletes left, from
// records of any size), while the window goes on answering its user.
//
// Made and destroyed on the user-interface thread. The destructor waits for the work to
// end, and an end not handed over by then is dropped. An error the work raised is
// raised again on the user-interface thread, where the program's handler for unhandled
// errors takes it. Where no thread can be started (a limit of threads or of memory), the
// work runs at once on the caller's thread, and its end is handed over all the same:
// slower, never lost.
#pragma once

#include <functional>
#include <memory>
#include <thread>

#include "platform/MainThread.h"

namespace veltrum::platform {

class BackgroundTask {
 public:
  BackgroundTask(std::shared_ptr<MainThread> mainThread, std::function<void()> work, std::function<void()> done);
  ~BackgroundTask();
  BackgroundTask(const BackgroundTask&) = delete;
  BackgroundTask& operator=(const BackgroundTask&) = delete;

 private:
  // Shared with the posted end: emptied by the destructor, so a late one does nothing.
  std::shared_ptr<std::function<void()>> done_;
  std::thread thread_;  // last: starts once the fields above are ready
};

}  // namespace veltrum::platform
