#include "scan/detail/RecordPrefaulter.h"

#include <algorithm>
#include <chrono>

#include "platform/Threads.h"
#include "scan/detail/RecordPool.h"

namespace veltrum::scan::detail {
namespace {

// A decoder fills about 200 MB of records a second; a few milliseconds between rounds
// keep a window of some megabytes ahead of it.
constexpr auto kRound = std::chrono::milliseconds(2);

}  // namespace

RecordPrefaulter::RecordPrefaulter(std::size_t aheadBytes, unsigned threads, std::size_t budgetBytes)
    : ahead_(aheadBytes), start_(RecordPoolCarvedBytes()), budget_(budgetBytes) {
  if (kRecordPoolUsesHeap || ahead_ == 0) return;
  try {
    threads_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) threads_.push_back(platform::StartStoppableThread([this](std::stop_token stop) { Run(stop); }));
  } catch (const std::exception&) {
    // No thread to spare (a limit on threads or memory): the pass faults its memory in itself.
  }
}

RecordPrefaulter::~RecordPrefaulter() {
  for (std::jthread& thread : threads_) thread.request_stop();
  const bool started = !threads_.empty();
  threads_.clear();  // joins
  if (started) DiscardPrefaultedRecordMemory();
}

void RecordPrefaulter::Run(std::stop_token stop) noexcept {
  // Faulting ahead only saves the pass time: whatever stops it, the pass goes on without.
  try {
    Prefault(stop);
  } catch (const std::exception&) {
  }
}

void RecordPrefaulter::Prefault(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    lock.unlock();
    const std::size_t used = RecordPoolCarvedBytes() - std::min(start_, RecordPoolCarvedBytes());
    const std::size_t left = budget_ > used ? budget_ - used : 0;
    const bool possible = PrefaultRecordMemory(std::min(ahead_, left));
    lock.lock();
    if (!possible) break;
    wake_.wait_for(lock, stop, kRound, [] { return false; });
  }
}

}  // namespace veltrum::scan::detail
