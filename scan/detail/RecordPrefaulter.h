// A helper thread that keeps the record pool's next memory faulted in while one thread
// makes records as fast as it can (the table pass's decoder).
//
// Why: fresh memory reaches a process as pages the kernel clears on the first write.
// With records made on one thread, that clearing took about half of the thread's time;
// done ahead on an otherwise idle core, the decoder only writes.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace veltrum::scan::detail {

class RecordPrefaulter {
 public:
  // Keeps up to aheadBytes beyond what the pool has handed out faulted in, for as long
  // as the object lives, on `threads` threads that share the work (where the kernel is
  // slow to clear fresh pages, one thread falls behind a fast decoder). Starts no
  // thread where the pool cannot prefault. What is left faulted in and unused at the
  // end goes back to the system.
  // With a budget, no more than budgetBytes past what the pool had handed out at the
  // start are faulted in: near the end of a pass whose size is known, the window
  // shrinks to what is still to come instead of staying resident unused.
  RecordPrefaulter(std::size_t aheadBytes, unsigned threads, std::size_t budgetBytes = SIZE_MAX);
  ~RecordPrefaulter();
  RecordPrefaulter(const RecordPrefaulter&) = delete;
  RecordPrefaulter& operator=(const RecordPrefaulter&) = delete;

 private:
  void Run(std::stop_token stop) noexcept;
  void Prefault(std::stop_token stop);

  std::size_t ahead_;
  std::size_t start_;   // the pool's carved bytes at the start
  std::size_t budget_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::vector<std::jthread> threads_;  // last: start after the fields above are ready
};

}  // namespace veltrum::scan::detail
