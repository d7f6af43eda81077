// TNTFS_ProcessThread: the decoder thread of a table pass. The reader fills chunks of
// raw records into a ring of buffers and hands them over in order; the thread decodes
// and places them while the reader fetches the next ones.
//
// Why a ring and not two alternating buffers: reading a chunk and decoding one take
// about as long, so with two buffers each side kept waiting for the other, and every
// wait could end in a sleep whose wake-up costs as much as a chunk. With several
// buffers the faster side runs ahead and the slower one finds its next chunk ready.
//
// Hand-over without a lock: chunk c lives in buffer c mod kRingChunks. The reader
// writes the chunk and its fields, then counts it handed (release); the thread reads
// them after seeing the count (acquire) and counts the chunk decoded (release) when it
// is done, which frees the buffer for chunk c + kRingChunks. Each side waits with a
// short spin, then a futex wait on the other's count. After a failure the thread skips
// the remaining chunks, so the reader never waits for it; WasError (release) publishes
// ErrorMessage.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

#include "platform/HugePageChunk.h"
#include "platform/pure/MessageText.h"

namespace veltrum::scan {

class TNTFS_FILES;
class THardLinkList;
struct TMFT_RECORD;

class TNTFS_ProcessThread {
 public:
  static constexpr std::size_t kRingChunks = 8;

  // Starts the thread at once with buffers of chunkBytes each; it waits for its first
  // chunk.
  TNTFS_ProcessThread(TNTFS_FILES& engine, std::size_t chunkBytes);
  // Waits for the chunks handed over, then ends the thread.
  ~TNTFS_ProcessThread();
  TNTFS_ProcessThread(const TNTFS_ProcessThread&) = delete;
  TNTFS_ProcessThread& operator=(const TNTFS_ProcessThread&) = delete;

  // The buffer to fill with the next chunk, once the thread is done with what it held.
  std::uint8_t* NextBuffer();
  // Hands the chunk filled into NextBuffer() over.
  void HandOffChunk(std::uint64_t firstRecNo, std::int32_t count);
  // Waits until every chunk handed over is decoded.
  void WaitUntilIdle();

  bool HasError() const { return WasError.load(std::memory_order_acquire); }
  // Valid once HasError() is true.
  const platform::TMessageText& Error() const { return ErrorMessage; }

 private:
  struct Chunk {
    std::uint64_t firstRecNo = 0;
    std::int32_t count = 0;
    std::uint8_t* data = nullptr;  // in ring_
  };
  static constexpr std::uint64_t kStopBit = std::uint64_t(1) << 63;

  void Execute();
  void Decode(Chunk& chunk, THardLinkList& links, TMFT_RECORD& target);
  // Spins a little, then sleeps, until counter differs from seen; returns its value.
  std::uint64_t WaitForChange(const std::atomic<std::uint64_t>& counter, std::uint64_t seen);

  // The buffers in one mapping of their own: megabytes that come and go with every pass
  // would otherwise stay with the heap.
  platform::HugePageChunk ring_;
  Chunk FChunks[kRingChunks];
  std::atomic<std::uint64_t> FHanded{0};   // chunks handed over; kStopBit asks the thread to end
  std::atomic<std::uint64_t> FDecoded{0};  // chunks done with
  TNTFS_FILES& FNF;
  std::atomic<bool> WasError{false};
  platform::TMessageText ErrorMessage;
  std::thread thread_;  // last: starts after every field above is ready
};

}  // namespace veltrum::scan
