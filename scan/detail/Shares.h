// Splitting a long list's work among threads: the totals, the orphan decision and the
// release of a whole store each read or write millions of records, and on one thread
// most of that time goes to cache misses that several cores take side by side.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

#include "platform/Process.h"

namespace veltrum::scan::detail {

// Threads for a pass over records: one per recordsPerShare of them, at least one and at
// most `most` (and the processors the process may use).
inline unsigned ShareThreads(std::size_t records, std::size_t recordsPerShare, unsigned most) {
  return static_cast<unsigned>(
      std::clamp<std::size_t>(records / recordsPerShare, 1, std::min(most, platform::UsableProcessorCount())));
}

// Runs work(share, from, to) over threads shares of [0, count), the first on the caller.
template <typename Work>
void RunInShares(std::size_t count, unsigned threads, Work work) {
  const std::size_t share = (count + threads - 1) / threads;
  auto run = [&](unsigned t) { work(t, std::min(count, t * share), std::min(count, (t + 1) * share)); };
  std::vector<std::jthread> helpers;
  for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(run, t);
  run(0);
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
