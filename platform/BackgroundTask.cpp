#include "platform/BackgroundTask.h"

#include <exception>
#include <string>
#include <system_error>
#include <utility>

#include "platform/DebugLog.h"
#include "platform/Threads.h"

namespace veltrum::platform {

BackgroundTask::BackgroundTask(std::shared_ptr<MainThread> mainThread, std::function<void()> work,
                               std::function<void()> done)
    : done_(std::make_shared<std::function<void()>>(std::move(done))) {
  const auto run = [mainThread = std::move(mainThread), work = std::move(work),
                    weak = std::weak_ptr<std::function<void()>>(done_)] {
    std::exception_ptr error;
    try {
      work();
    } catch (...) {
      error = std::current_exception();
    }
    try {
      mainThread->Post([weak, error] {
        const std::shared_ptr<std::function<void()>> done = weak.lock();
        if (!done || !*done) return;
        const std::function<void()> end = std::exchange(*done, nullptr);
        if (error) std::rethrow_exception(error);
        end();
      });
    } catch (const std::exception& e) {
      // No memory left to hand the end over: nothing may leave a thread's body.
      DebugLog(std::string("The end of work off the window's thread could not be handed over: ") + e.what());
    }
  };
  try {
    thread_ = StartThread(run);
  } catch (const std::system_error& e) {
    DebugLog(std::string("No thread could be started for work off the window's thread; it runs on it: ") + e.what());
    run();
  }
}

BackgroundTask::~BackgroundTask() {
  *done_ = nullptr;
  if (thread_.joinable()) thread_.join();
}

}  // namespace veltrum::platform
