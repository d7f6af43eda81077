// The folder walker's lock: it excludes (no increment is lost among threads that take
// it all the time) and it wakes its sleepers (items handed over through a condition
// variable under it all arrive; a lost wake-up would hang here).
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "scan/detail/SpinThenParkLock.h"

namespace veltrum::scan::detail {
namespace {

TEST(SpinThenParkLock, ExcludesAndWakesItsSleepers) {
  SpinThenParkLock lock;
  constexpr int kThreads = 6;
  constexpr int kIncrements = 100000;
  long counter = 0;
  {
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&] {
        for (int i = 0; i < kIncrements; ++i) {
          std::lock_guard hold(lock);
          ++counter;
        }
      });
    }
  }
  EXPECT_EQ(counter, long(kThreads) * kIncrements);

  constexpr int kItems = 20000;
  std::condition_variable_any ready;
  std::deque<int> items;
  long sum = 0;
  std::jthread consumer([&] {
    for (int taken = 0; taken < kItems; ++taken) {
      std::unique_lock hold(lock);
      ready.wait(hold, [&] { return !items.empty(); });
      sum += items.front();
      items.pop_front();
    }
  });
  for (int i = 1; i <= kItems; ++i) {
    {
      std::lock_guard hold(lock);
      items.push_back(i);
    }
    ready.notify_one();
  }
  consumer.join();
  EXPECT_EQ(sum, long(kItems) * (kItems + 1) / 2);
}

}  // namespace
}  // namespace veltrum::scan::detail
