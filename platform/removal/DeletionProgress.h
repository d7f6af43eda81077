// How far a delete or a move to the Trash has come, and the user's wish that it stop.
// The work runs on a thread of its own while the window shows the count and offers
// Cancel: the thread counts and looks at the wish between entries, the window reads the
// count and may ask it to stop, each from its own thread at any time.
#pragma once

#include <atomic>
#include <cstdint>

namespace veltrum::platform {

class DeletionProgress {
 public:
  // The work stops before the next entry; what it had not removed yet stays as it was.
  void Cancel() noexcept { cancelled_.store(true, std::memory_order_relaxed); }
  bool Cancelled() const noexcept { return cancelled_.load(std::memory_order_relaxed); }

  // One entry is gone: a file, a link or a folder removed, or a selected item moved to
  // the Trash, here or by another delete of this program.
  void Done() noexcept { done_.fetch_add(1, std::memory_order_relaxed); }
  std::uint64_t DoneCount() const noexcept { return done_.load(std::memory_order_relaxed); }
  // One entry is settled without going: no longer where the scan saw it, so not removed.
  void Passed() noexcept { passed_.fetch_add(1, std::memory_order_relaxed); }
  // The entries settled either way: how far the work has come.
  std::uint64_t SettledCount() const noexcept {
    return done_.load(std::memory_order_relaxed) + passed_.load(std::memory_order_relaxed);
  }

 private:
  std::atomic<bool> cancelled_{false};
  std::atomic<std::uint64_t> done_{0};
  std::atomic<std::uint64_t> passed_{0};
};

}  // namespace veltrum::platform
