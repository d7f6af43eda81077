// The user-interface thread as the layers without a toolkit see it.
//
// Monitors and device notifications run below the toolkit, yet their reports must
// reach the user-interface thread. The program hands them a MainThread, which the
// toolkit layer implements over its event loop (platform/toolkit/QtMainThread.h); tests
// hand in one they drain themselves. Nothing here knows about a toolkit.
#pragma once

#include <exception>
#include <functional>
#include <memory>

namespace veltrum::platform {

class MainThread {
 public:
  virtual ~MainThread() = default;

  // Runs task later on the user-interface thread, in posting order. Safe from any
  // thread; never waits for the task to run.
  virtual void Post(std::function<void()> task) = 0;

  // Calls onReadable on the user-interface thread whenever fd has data to read, until
  // the returned token is destroyed (on the user-interface thread). fd must stay open
  // while the token lives.
  class ReadableWatch {
   public:
    virtual ~ReadableWatch() = default;
  };
  virtual std::unique_ptr<ReadableWatch> WatchReadable(int fd, std::function<void()> onReadable) = 0;

  // Hands an error that escaped an event handler to the application's handler for
  // unhandled errors, on the user-interface thread.
  virtual void ReportUnhandled(std::exception_ptr error) = 0;
};

}  // namespace veltrum::platform
