// A user-interface thread for tests: whatever is posted or becomes readable runs on
// the test's own thread, inside RunUntil and RunFor, and nowhere else.
#pragma once

#include <poll.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/MainThread.h"

namespace veltrum::scan::testing {

class ManualMainThread : public platform::MainThread {
 public:
  void Post(std::function<void()> task) override {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    posted_.notify_all();
  }

  std::unique_ptr<ReadableWatch> WatchReadable(int fd, std::function<void()> onReadable) override {
    const int id = nextWatch_++;
    watches_[id] = {fd, std::move(onReadable)};
    return std::make_unique<Watch>(*this, id);
  }

  void ReportUnhandled(std::exception_ptr error) override { unhandled.push_back(error); }

  // Runs tasks and watches until done() holds (true) or the deadline passes (false).
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      RunOnce();
    }
    return true;
  }

  void RunFor(std::chrono::milliseconds span) {
    RunUntil([] { return false; }, span);
  }

  std::vector<std::exception_ptr> unhandled;

 private:
  struct Watched {
    int fd;
    std::function<void()> onReadable;
  };
  class Watch : public ReadableWatch {
   public:
    Watch(ManualMainThread& owner, int id) : owner_(owner), id_(id) {}
    ~Watch() override { owner_.watches_.erase(id_); }

   private:
    ManualMainThread& owner_;
    int id_;
  };

  void RunOnce() {
    std::deque<std::function<void()>> tasks;
    {
      std::unique_lock lock(mutex_);
      if (tasks_.empty() && watches_.empty()) posted_.wait_for(lock, std::chrono::milliseconds(5));
      tasks.swap(tasks_);
    }
    for (auto& task : tasks) task();
    std::vector<pollfd> fds;
    std::vector<int> ids;
    for (const auto& [id, watched] : watches_) {
      fds.push_back({watched.fd, POLLIN, 0});
      ids.push_back(id);
    }
    if (fds.empty() || ::poll(fds.data(), fds.size(), 5) <= 0) return;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      auto it = watches_.find(ids[i]);
      if ((fds[i].revents & POLLIN) && it != watches_.end()) it->second.onReadable();
    }
  }

  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> tasks_;
  std::map<int, Watched> watches_;
  int nextWatch_ = 0;
};

}  // namespace veltrum::scan::testing
