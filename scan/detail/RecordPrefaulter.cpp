#include "scan/detail/RecordPrefaulter.h"

#include <chrono>

#include "scan/detail/RecordPool.h"

namespace veltrum::scan::detail {
namespace {

// A decoder fills about 200 MB of records a second; a few milliseconds between rounds
// keep a window of some megabytes ahead of it.
constexpr auto kRound = std::chrono::milliseconds(2);

}  // namespace

RecordPrefaulter::RecordPrefaulter(std::size_t aheadBytes, unsigned threads) : ahead_(aheadBytes) {
  if (kRecordPoolUsesHeap || ahead_ == 0) return;
  for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this](std::stop_token stop) { Run(stop); });
}

RecordPrefaulter::~RecordPrefaulter() {
  for (std::jthread& thread : threads_) thread.request_stop();
  const bool started = !threads_.empty();
  threads_.clear();  // joins
  if (started) DiscardPrefaultedRecordMemory();
}

void RecordPrefaulter::Run(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    lock.unlock();
    const bool possible = PrefaultRecordMemory(ahead_);
    lock.lock();
    if (!possible) break;
    wake_.wait_for(lock, stop, kRound, [] { return false; });
  }
}

}  // namespace veltrum::scan::detail
