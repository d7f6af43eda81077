// Splitting a long list's work among threads: the totals, the orphan decision and the
// release of a whole store each read or write millions of records, and on one thread
// most of that time goes to cache misses that several cores take side by side.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

#include "platform/Process.h"
#include "platform/Threads.h"

namespace veltrum::scan::detail {

// Threads for a pass over records: one per recordsPerShare of them, at least one and at
// most `most` (and the processors the process may use).
inline unsigned ShareThreads(std::size_t records, std::size_t recordsPerShare, unsigned most) {
  return static_cast<unsigned>(
      std::clamp<std::size_t>(records / recordsPerShare, 1, std::min(most, platform::UsableProcessorCount())));
}

// Runs work(share, from, to) over threads shares of [0, count), the first on the caller.
// A share whose thread cannot be started (a limit on threads, or no memory for their
// stacks) runs on the caller after its own; a failure of any share is raised on the
// caller once every share has ended, the first share's first.
template <typename Work>
void RunInShares(std::size_t count, unsigned threads, Work work) {
  const std::size_t share = (count + threads - 1) / threads;
  std::vector<std::exception_ptr> failures(threads);
  auto run = [&](unsigned t) noexcept {
    try {
      work(t, std::min(count, t * share), std::min(count, (t + 1) * share));
    } catch (...) {
      failures[t] = std::current_exception();
    }
  };
  unsigned started = 1;
  {
    std::vector<std::jthread> helpers;
    try {
      helpers.reserve(threads - 1);
      for (; started < threads; ++started) helpers.push_back(platform::StartStoppableThread(run, started));
    } catch (const std::exception&) {
      // Fewer helpers: the caller takes the rest.
    }
    run(0);
    for (unsigned t = started; t < threads; ++t) run(t);
  }  // joins
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

// Runs work(i) for every i in [0, count) on up to threads threads, each taking the next
// i as it finishes one: for items of very different cost.
template <typename Work>
void RunEach(std::size_t count, unsigned threads, Work work) {
  std::atomic<std::size_t> next{0};
  const auto used = static_cast<unsigned>(std::clamp<std::size_t>(count, 1, threads));
  RunInShares(used, used, [&](unsigned, std::size_t, std::size_t) {
    for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) work(i);
  });
}

}  // namespace veltrum::scan::detail
