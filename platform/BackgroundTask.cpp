#include "platform/BackgroundTask.h"

#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>

#include "platform/DebugLog.h"
#include "platform/LastResort.h"
#include "platform/ProcessEnd.h"
#include "platform/Threads.h"

namespace veltrum::platform {

struct BackgroundTask::Shared {
  std::mutex lock;
  std::condition_variable endedChanged;
  bool ended = false;
  bool handedOver = false;  // the end reached the user-interface thread
  std::exception_ptr error;
  std::function<void()> done;
};

namespace {

// The line `makeLine` makes, on standard error and in the debug log; the fixed text
// where even that line cannot be had.
template <typename MakeLine>
void Tell(const MakeLine& makeLine, std::string_view withoutMemory) noexcept {
  try {
    const std::string line = makeLine();
    DebugLog(line);
    std::fprintf(stderr, "Veltrum: %s\n", line.c_str());
  } catch (...) {
    TellWithoutMemory(withoutMemory);
  }
}

std::string WhatWasRaised(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "unknown error";
}

}  // namespace

BackgroundTask::BackgroundTask(std::shared_ptr<MainThread> mainThread, std::function<void()> work,
                               std::function<void()> done, std::chrono::milliseconds endBound)
    : shared_(std::make_shared<Shared>()), endBound_(endBound) {
  shared_->done = std::move(done);
  const auto handOver = [](const std::weak_ptr<Shared>& weak) {
    const std::shared_ptr<Shared> shared = weak.lock();
    if (!shared) return;
    std::function<void()> end;
    std::exception_ptr error;
    {
      const std::lock_guard hold(shared->lock);
      if (!shared->done) return;  // the task went first: its destructor tells an error
      end = std::exchange(shared->done, nullptr);
      error = shared->error;
      shared->handedOver = true;
    }
    // The owner's end runs whether or not the work raised, so that what it holds (a busy
    // state, the window's controls) is given back; the work's error is raised after it.
    if (!error) return end();
    try {
      end();
    } catch (...) {
      Tell([] { return "the end of failed work off the window's thread failed too: " +
                       WhatWasRaised(std::current_exception()); },
           "the end of failed work off the window's thread failed too");
    }
    std::rethrow_exception(error);
  };
  const auto run = [mainThread = std::move(mainThread), work = std::move(work), shared = shared_, handOver] {
    std::exception_ptr error;
    try {
      work();
    } catch (...) {
      error = std::current_exception();
    }
    {
      const std::lock_guard hold(shared->lock);
      shared->error = error;
      shared->ended = true;
    }
    shared->endedChanged.notify_all();
    try {
      mainThread->Post([weak = std::weak_ptr<Shared>(shared), handOver] { handOver(weak); });
    } catch (...) {
      // Nothing may leave a thread's body, and no memory is left for words of its own.
      TellWithoutMemory("the end of work off the window's thread could not be handed over: out of memory");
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
  std::function<void()> dropped;
  bool ended = false;
  {
    std::unique_lock hold(shared_->lock);
    dropped = std::exchange(shared_->done, nullptr);
    ended = shared_->endedChanged.wait_for(hold, endBound_, [this] { return shared_->ended; });
  }
  if (!ended) {
    Tell([this] {
           const auto seconds = (endBound_.count() + 999) / 1000;
           return "work off the window's thread did not end within " + std::to_string(seconds) +
                  " s; the program ends without waiting for it";
         },
         "work off the window's thread did not end in time; the program ends without waiting for it");
    EndProcessNow(1);
  }
  if (thread_.joinable()) thread_.join();
  if (shared_->error && !shared_->handedOver) {
    Tell([this] {
           return "work off the window's thread failed after its end was no longer awaited: " +
                  WhatWasRaised(shared_->error);
         },
         "work off the window's thread failed after its end was no longer awaited");
  }
}

bool BackgroundTask::Ended() const {
  const std::lock_guard hold(shared_->lock);
  return shared_->ended;
}

}  // namespace veltrum::platform
