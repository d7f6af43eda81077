// TNTFS_ProcessThread: the decoder thread of a table pass. The reader hands it one chunk
// of raw records at a time; it decodes and places them while the reader fetches the
// next chunk into the other buffer.
//
// Hand-over without a lock: the reader writes the chunk fields, then sets FBusy
// (release) and wakes the thread; the thread reads the fields after waking and clears
// FBusy (release) only when the chunk is done. The reader waits for FBusy to clear
// (acquire) before it reuses a buffer: a short spin, then a futex wait, so a reader that
// is faster than the decoder does not burn a core. WasError (release) publishes
// ErrorMessage.
#pragma once

#include <atomic>
#include <cstdint>
#include <semaphore>
#include <string>
#include <thread>

namespace veltrum::scan {

class TNTFS_FILES;

class TNTFS_ProcessThread {
 public:
  // Starts the thread at once; it waits for its first chunk.
  explicit TNTFS_ProcessThread(TNTFS_FILES& engine);
  // Waits for the chunk in hand, then ends the thread.
  ~TNTFS_ProcessThread();
  TNTFS_ProcessThread(const TNTFS_ProcessThread&) = delete;
  TNTFS_ProcessThread& operator=(const TNTFS_ProcessThread&) = delete;

  void HandOffChunk(std::uint64_t firstRecNo, std::int32_t count, std::uint8_t* data);
  void WaitUntilIdle();

  bool HasError() const { return WasError.load(std::memory_order_acquire); }
  // Valid once HasError() is true.
  const std::string& Error() const { return ErrorMessage; }
  std::uint64_t Spins() const { return scount; }

 private:
  void Execute(std::stop_token stop);

  std::uint64_t scount = 0;
  std::atomic<bool> FBusy{false};
  std::uint64_t FFromMFTRecNo = 0;
  std::int32_t FRecordsToProcess = 0;
  std::uint8_t* FMFTData = nullptr;
  std::binary_semaphore FSignalRestart{0};
  TNTFS_FILES& FNF;
  std::atomic<bool> WasError{false};
  std::string ErrorMessage;
  std::jthread thread_;  // last: starts after every field above is ready
};

}  // namespace veltrum::scan
