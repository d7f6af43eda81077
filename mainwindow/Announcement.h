// One thing that happens, told to whoever follows it: each follower is called in the
// order it began to follow, so the order of the calls that make followers follow is the
// order of what happens next. Not for followers that come and go: they follow for the
// announcer's lifetime. UI thread only.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace veltrum::mainwindow {

template <typename... Args>
class TAnnouncement {
 public:
  using TFollower = std::function<void(Args...)>;

  void Follow(TFollower follower) { followers_.push_back(std::move(follower)); }
  void operator()(Args... args) const {
    for (const TFollower& follower : followers_) follower(args...);
  }

 private:
  std::vector<TFollower> followers_;
};

}  // namespace veltrum::mainwindow
