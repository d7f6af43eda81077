// The table pass's decoder thread and its ring of chunk buffers (see NtfsProcessThread.h).
#include "scan/detail/NtfsProcessThread.h"

#include <algorithm>
#include <new>
#include <system_error>

#include "platform/Process.h"
#include "platform/Threads.h"
#include "scan/HardLinkList.h"
#include "scan/NtfsFiles.h"
#include "scan/ScanError.h"
#include "scan/detail/RecordPool.h"
#include "scan/detail/SpinThenParkLock.h"


namespace veltrum::scan {
namespace {

// About as long as the decoder needs for a few records: short waits stay in user space,
// longer ones sleep on a futex.
constexpr int kSpinLimit = 2000;

// The reader fixed the chunk up on its own core, so each record's bytes come over as
// cache misses as the decoder reaches them, one line after another. Asking for the
// lines of a record a little ahead lets them arrive while the records before it are
// decoded. The first bytes hold the header and the attributes a decoder reads.
constexpr std::size_t kPrefetchAhead = 2;
constexpr std::size_t kPrefetchBytes = 512;
constexpr std::size_t kCacheLine = 64;

void PrefetchRecord(const std::uint8_t* record, std::size_t size) {
  for (std::size_t at = 0; at < std::min(size, kPrefetchBytes); at += kCacheLine) __builtin_prefetch(record + at);
}

}  // namespace

TNTFS_ProcessThread::TNTFS_ProcessThread(TNTFS_FILES& engine, std::size_t chunkBytes)
    : ring_(chunkBytes * kRingChunks), FNF(engine) {
  if (!ring_) throw std::bad_alloc();
  for (std::size_t i = 0; i < kRingChunks; ++i) FChunks[i].data = reinterpret_cast<std::uint8_t*>(ring_.data()) + i * chunkBytes;
  try {
    thread_ = platform::StartThread([this] { Execute(); });
  } catch (const std::system_error& e) {
    throw EScanError(platform::Said("Cannot start the thread that decodes the file table: %1").Part(FailureMessage(e)));
  }
}

TNTFS_ProcessThread::~TNTFS_ProcessThread() {
  WaitUntilIdle();
  FHanded.fetch_or(kStopBit, std::memory_order_release);
  FHanded.notify_all();
  thread_.join();
}

std::uint64_t TNTFS_ProcessThread::WaitForChange(const std::atomic<std::uint64_t>& counter, std::uint64_t seen) {
  for (int i = 0; i < kSpinLimit; ++i) {
    const std::uint64_t now = counter.load(std::memory_order_acquire);
    if (now != seen) return now;
    detail::CpuRelax();
  }
  counter.wait(seen, std::memory_order_acquire);
  return counter.load(std::memory_order_acquire);
}

std::uint8_t* TNTFS_ProcessThread::NextBuffer() {
  const std::uint64_t next = FHanded.load(std::memory_order_relaxed);
  std::uint64_t decoded = FDecoded.load(std::memory_order_acquire);
  while (next - decoded >= kRingChunks) decoded = WaitForChange(FDecoded, decoded);
  return FChunks[next % kRingChunks].data;
}

void TNTFS_ProcessThread::HandOffChunk(std::uint64_t firstRecNo, std::int32_t count) {
  const std::uint64_t next = FHanded.load(std::memory_order_relaxed);
  Chunk& chunk = FChunks[next % kRingChunks];
  chunk.firstRecNo = firstRecNo;
  chunk.count = count;
  FHanded.store(next + 1, std::memory_order_release);
  FHanded.notify_one();
}

void TNTFS_ProcessThread::WaitUntilIdle() {
  const std::uint64_t handed = FHanded.load(std::memory_order_relaxed) & ~kStopBit;
  std::uint64_t decoded = FDecoded.load(std::memory_order_acquire);
  while (decoded != handed) decoded = WaitForChange(FDecoded, decoded);
}

void TNTFS_ProcessThread::Execute() {
  detail::RecordPoolUse poolUse;
  // The decoder is the pass's bottleneck; ask for a little more CPU where allowed.
  platform::RequestThreadPriority(-2);
  THardLinkList links;
  TMFT_RECORD target{};
  std::uint64_t decoded = 0;
  for (;;) {
    std::uint64_t handed = FHanded.load(std::memory_order_acquire);
    while ((handed & ~kStopBit) == decoded) {
      if (handed & kStopBit) {
        FreeMFTRecordData(&target);
        return;
      }
      handed = WaitForChange(FHanded, handed);
    }
    if (!WasError.load(std::memory_order_relaxed)) Decode(FChunks[decoded % kRingChunks], links, target);
    FDecoded.store(++decoded, std::memory_order_release);
    FDecoded.notify_one();
  }
}

void TNTFS_ProcessThread::Decode(Chunk& chunk, THardLinkList& links, TMFT_RECORD& target) {
  const std::size_t s = FNF.FVolData.BytesPerFileRecordSegment;
  const std::uint64_t last = FNF.FRecNoLimit;
  std::uint64_t recNo = chunk.firstRecNo;
  bool failed = false;
  try {
    for (std::int32_t i = 0; i < chunk.count; ++i) {
      if (i + kPrefetchAhead < std::size_t(chunk.count)) PrefetchRecord(chunk.data + (i + kPrefetchAhead) * s, s);
      std::span<std::uint8_t> raw(chunk.data + std::size_t(i) * s, s);
      // The reader applied the update sequences.
      if (FNF.DecodeMFTRecord(raw, target, recNo, links, {.AlreadyFixedUp = true}))
        FNF.PlaceDecodedRecord(target, links);
      else
        links.FreeAll();
      if (++recNo >= last) break;
    }
  } catch (const std::exception& e) {
    failed = true;
    // Wording the error needs memory too, which may be what ran out: the error counts
    // either way, and nothing may leave the decoder's thread.
    try {
      ErrorMessage = FailureMessage(e);
    } catch (const std::bad_alloc&) {
    }
  } catch (...) {
    failed = true;
    try {
      ErrorMessage = platform::Said("Unknown error while decoding the table");
    } catch (const std::bad_alloc&) {
    }
  }
  if (failed) {
    links.FreeAll();
    FreeMFTRecordData(&target);
    ZeroMFTRecord(target);
    WasError.store(true, std::memory_order_release);
  }
}

}  // namespace veltrum::scan
