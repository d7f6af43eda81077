// Slot pool for records and names. Slot classes: class 0 holds records (179 bytes,
// packed at any byte), class n of 4..256 holds names of n UTF-16 units (2n bytes,
// aligned for the units; shorter names take the 8 bytes of class 4). Free slots are
// chained through their first bytes. Memory comes in regions of kRegionBytes, which each thread carves on its own;
// regions come from large chunks. What counts is the first touch of fresh memory, and
// on the virtual machines we measured its price depends on how long the machine was
// idle: the guest hands freed 2 MiB blocks back to the host a second or two after a
// process frees them, and touching such a block again faults in the host too. A cold
// huge page then cleared at 0.14 to 0.6 GB/s a thread against 6.5 to 10 warm, cold
// ordinary pages at 1.1 to 2.3 GB/s; warm, a folder scan spent a quarter more time with
// ordinary pages. So the pool asks which kind is cheaper when it maps its first chunk
// (platform::CheaperFreshPages: ordinary where freed memory goes back to the host, else
// a probe of a few milliseconds), and again after it has given all of its memory back.
//
// Handing memory back: free slots lie in every thread's cache and are chained through
// their own bytes, so no chunk can go while any slot is taken. When none is (the last
// engine freed its records), ReturnRecordPoolMemory unmaps every chunk and empties every
// cache. That is safe only while no thread is inside the pool: a thread marks itself
// inside (inPool) for each operation, or once for a whole RecordPoolUse scope, and the
// mark and the trim's flag are set and read sequentially consistent, so either the
// thread sees the trim and waits for it, or the trim sees the thread and gives up.
#include "scan/detail/RecordPool.h"


#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/PerThread.h"
#include "scan/MftRecord.h"
#include "scan/detail/PageChunks.h"

namespace veltrum::scan::detail {
namespace {

constexpr std::size_t kRecordBytes = sizeof(TMFT_RECORD);
// Names take the bytes of their units: rounding each up to eight bytes cost a scan of
// a million names more than a megabyte.
constexpr std::size_t kNameGranule = sizeof(char16_t);
// A free slot holds the link of its chain.
constexpr std::size_t kSmallestNameUnits = sizeof(std::byte*) / kNameGranule;
constexpr std::size_t kNameClasses = kMaxNameSlotUnits;
constexpr std::size_t kClasses = 1 + kNameClasses;
// Slots moved between a thread's cache and the shared pool at once, and the most a
// thread keeps per class before it passes a batch on.
constexpr std::size_t kBatch = 64;
constexpr std::size_t kCacheLimit = 2 * kBatch;
constexpr std::size_t kRegionBytes = std::size_t(256) << 10;
// A thread carves its slot from whatever region it is handed, without looking again:
// every region handed out holds the largest slot.
constexpr std::size_t kLargestSlotBytes = std::max(kRecordBytes, kMaxNameSlotUnits * kNameGranule);
static_assert(kRegionBytes >= kLargestSlotBytes);
constexpr std::size_t kChunkBytes = std::size_t(64) << 20;
constexpr std::size_t kPageBytes = 4096;
// What one prefaulting thread claims at a time.
constexpr std::size_t kPrefaultSliceBytes = kHugePageBytes;
static_assert(kChunkBytes % kHugePageBytes == 0 && kChunkBytes % kRegionBytes == 0);

// Records are packed; names keep their alignment in a region of their own.
enum RegionKind : std::size_t { kRecordRegion, kNameRegion, kRegionKinds };

constexpr std::size_t SlotBytes(std::size_t slotClass) {
  return slotClass == 0 ? kRecordBytes : slotClass * kNameGranule;
}
constexpr std::size_t NameClass(std::size_t units) { return std::max(units, kSmallestNameUnits); }

// Record slots are not pointer-aligned: the chain is read and written with memcpy.
std::byte* NextOf(const std::byte* slot) noexcept {
  std::byte* next;
  std::memcpy(&next, slot, sizeof next);
  return next;
}
void SetNext(std::byte* slot, std::byte* next) noexcept { std::memcpy(slot, &next, sizeof next); }

struct FreeList {
  std::byte* head = nullptr;
  std::size_t count = 0;
};

struct Region {
  std::byte* next = nullptr;
  std::byte* end = nullptr;
};

// A thread's own free slots and regions. Trivially destructible, so that reaching it
// costs no guard on the fast paths; CacheReturner hands it over when the thread ends.
struct ThreadCache {
  FreeList lists[kClasses];
  Region regions[kRegionKinds];
  // Slots taken minus slots given back on this thread (negative on a thread that frees
  // what others made); written by the thread, summed by a trim.
  std::atomic<std::int64_t> live{0};
  std::atomic<bool> inPool{false};
  unsigned uses = 0;  // nesting of scopes and single operations
  bool registered = false;
  bool returned = false;
  ThreadCache* nextRegistered = nullptr;  // the shared pool's list, under its mutex
  ThreadCache* previousRegistered = nullptr;
};

// Free slots of every thread that passed them on, and the uncarved memory.
class SharedPool {
 public:
  bool HasBatch(std::size_t slotClass) const noexcept {
    return available_[slotClass].load(std::memory_order_relaxed);
  }

  // Moves up to kBatch free slots into the empty list into.
  bool TakeBatch(std::size_t slotClass, FreeList& into) noexcept {
    std::lock_guard lock(mutex_);
    FreeList& list = free_[slotClass];
    if (list.head == nullptr) return false;
    std::byte* tail = list.head;
    std::size_t count = 1;
    for (; count < kBatch && NextOf(tail) != nullptr; ++count) tail = NextOf(tail);
    into.head = list.head;
    into.count = count;
    list.head = NextOf(tail);
    list.count -= count;
    SetNext(tail, nullptr);
    available_[slotClass].store(list.head != nullptr, std::memory_order_relaxed);
    return true;
  }

  // Takes over the chain head..tail of count slots.
  void PutChain(std::size_t slotClass, std::byte* head, std::byte* tail, std::size_t count) noexcept {
    std::lock_guard lock(mutex_);
    PutChainLocked(slotClass, head, tail, count);
  }
  void PutChainLocked(std::size_t slotClass, std::byte* head, std::byte* tail, std::size_t count) noexcept {
    FreeList& list = free_[slotClass];
    SetNext(tail, list.head);
    list.head = head;
    list.count += count;
    available_[slotClass].store(true, std::memory_order_relaxed);
  }

  // A region to carve: the rest of an ended thread's region, else fresh memory.
  Region TakeRegion() {
    std::lock_guard lock(mutex_);
    return TakeRegionLocked();
  }
  Region TakeRegionLocked() {
    if (spareCount_ > 0) return spares_[--spareCount_];
    if (chunkNext_ == chunkEnd_) {
      std::byte* chunk = reserve_;
      if (chunk != nullptr) {
        prefaulted_ = reservePrefaulted_;
        reserve_ = reservePrefaulted_ = nullptr;
      } else {
        chunk = MapChunk();
        if (chunk == nullptr) throw std::bad_alloc();
        prefaulted_ = chunk;
      }
      chunkNext_ = chunk;
      chunkEnd_ = chunk + kChunkBytes;
    }
    const Region region{chunkNext_, chunkNext_ + kRegionBytes};
    chunkNext_ += kRegionBytes;
    carved_.fetch_add(kRegionBytes, std::memory_order_relaxed);
    return region;
  }

  // Keeps the uncarved rest of a region for the next thread that needs one, aligned for
  // names, when the largest slot fits in it: a smaller rest would hand out a slot that
  // reaches into the region after it. The rest is noted here, not in its own bytes: they
  // may never have been touched, and a write would fault in a page (a whole huge page)
  // for nothing.
  void PutRegion(Region region) noexcept {
    std::lock_guard lock(mutex_);
    PutRegionLocked(region);
  }
  void PutRegionLocked(Region region) noexcept {
    if (region.next == nullptr || spareCount_ == kMostSpareRegions) return;
    const auto start = reinterpret_cast<std::uintptr_t>(region.next);
    region.next += (kNameGranule - start % kNameGranule) % kNameGranule;
    if (region.end - region.next < std::ptrdiff_t(kLargestSlotBytes)) return;
    spares_[spareCount_++] = region;
  }

  std::size_t Carved() const noexcept { return carved_.load(std::memory_order_relaxed); }
  std::size_t Mapped() const noexcept { return mapped_.load(std::memory_order_relaxed); }

  bool Trimming() const noexcept { return trimming_.load(std::memory_order_seq_cst); }
  // Returns once a running trim has finished.
  void WaitForTrim() { std::lock_guard lock(mutex_); }

  void Register(ThreadCache& cache) {
    std::lock_guard lock(mutex_);
    cache.nextRegistered = registered_;
    if (registered_ != nullptr) registered_->previousRegistered = &cache;
    registered_ = &cache;
    cache.registered = true;
  }

  // An ending thread's cache: its slots and regions to the pool, its count to the
  // retired ones, and out of the list.
  void Retire(ThreadCache& cache) noexcept;

  // The operations of a thread whose cache has been retired (its last destructors).
  std::byte* AllocateRetired(std::size_t slotClass, RegionKind kind);
  void ReleaseRetired(std::size_t slotClass, std::byte* slot) noexcept;

  // Unmaps every chunk when no slot is taken but the held ones (all of them the
  // caller's, given up with the chunks) and no thread is inside the pool.
  bool ReturnMemory(std::int64_t held) noexcept;

  // Gives the faulted-in, uncarved memory of the current and the next chunk back.
  void DiscardPrefaulted() noexcept {
    std::lock_guard lock(mutex_);
    if (prefaulted_ > chunkNext_) {
      platform::DiscardPages(chunkNext_, static_cast<std::size_t>(prefaulted_ - chunkNext_));
      prefaulted_ = chunkNext_;
    }
    if (reserve_ != nullptr && reservePrefaulted_ > reserve_) {
      platform::DiscardPages(reserve_, static_cast<std::size_t>(reservePrefaulted_ - reserve_));
      reservePrefaulted_ = reserve_;
    }
  }

  // Faults in the first bytes of uncarved memory, mapping the next chunk ahead when the
  // current one has less left. The pages are filled outside the lock, one slice at a
  // time, so that several threads can share the work: populating does not change their
  // contents, so threads may carve and write them meanwhile. One call faults in no more
  // than bytes in all: while threads carve, "the first bytes" move on with them, and a
  // call that followed them would fault in without end, past any budget of its caller.
  bool Prefault(std::size_t bytes) noexcept {
    bytes = (bytes + kPageBytes - 1) / kPageBytes * kPageBytes;
    std::size_t faulted = 0;
    Region slice;
    while (faulted < bytes && !populateRefused_.load(std::memory_order_relaxed) &&
           ClaimSliceToPrefault(bytes, bytes - faulted, slice)) {
      faulted += static_cast<std::size_t>(slice.end - slice.next);
      if (!platform::PrefaultForWriting(slice.next, static_cast<std::size_t>(slice.end - slice.next))) {
        // A kernel before 5.14: the threads fault their pages in themselves.
        populateRefused_.store(true, std::memory_order_relaxed);
      }
    }
    return !populateRefused_.load(std::memory_order_relaxed);
  }

 private:
  // Claims the next slice, of at most `most` bytes, within bytes ahead of carving that
  // nobody has faulted in yet; false when there is none.
  bool ClaimSliceToPrefault(std::size_t bytes, std::size_t most, Region& slice) noexcept {
    const std::size_t sliceBytes = std::min(kPrefaultSliceBytes, most);
    std::unique_lock lock(mutex_);
    for (;;) {
      const auto left = static_cast<std::size_t>(chunkEnd_ - chunkNext_);
      if (left > 0) {
        std::byte* const to = chunkNext_ + std::min(bytes, left);
        std::byte* const from = std::max(prefaulted_, chunkNext_);
        if (from < to) {
          slice = {from, std::min(to, from + sliceBytes)};
          prefaulted_ = slice.end;
          return true;
        }
      }
      if (bytes <= left) return false;
      if (reserve_ != nullptr) {
        std::byte* const to = reserve_ + std::min(bytes - left, kChunkBytes);
        if (reservePrefaulted_ >= to) return false;
        slice = {reservePrefaulted_, std::min(to, reservePrefaulted_ + sliceBytes)};
        reservePrefaulted_ = slice.end;
        return true;
      }
      // Mapping the next chunk takes system calls: not while the threads that carve
      // may be waiting for the lock.
      lock.unlock();
      platform::HugePageChunk fresh(kChunkBytes, ChunkPagesNow());
      lock.lock();
      if (!fresh) return false;  // nothing to fault in; carving reports the shortage
      if (reserve_ == nullptr) {
        reserve_ = reservePrefaulted_ = Adopt(std::move(fresh));
        if (reserve_ == nullptr) return false;
      }
    }
  }

  // Keeps a mapped chunk with the pool's; nil when there is no memory to note it.
  std::byte* Adopt(platform::HugePageChunk chunk) noexcept {
    try {
      chunks_.push_back(std::move(chunk));
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    mapped_.fetch_add(kChunkBytes, std::memory_order_relaxed);
    return chunks_.back().data();
  }

  // The kind of pages for chunks, chosen when the first chunk is mapped. May run
  // outside the lock: two threads that choose at once both get a sound answer.
  platform::ChunkPages ChunkPagesNow() noexcept {
    int pages = pages_.load(std::memory_order_relaxed);
    if (pages == kPagesUnchosen) {
      pages = static_cast<int>(platform::CheaperFreshPages());
      pages_.store(pages, std::memory_order_relaxed);
    }
    return static_cast<platform::ChunkPages>(pages);
  }

  std::byte* MapChunk() noexcept {
    platform::HugePageChunk chunk(kChunkBytes, ChunkPagesNow());
    return chunk ? Adopt(std::move(chunk)) : nullptr;
  }

  static constexpr int kPagesUnchosen = -1;

  std::mutex mutex_;
  std::vector<platform::HugePageChunk> chunks_;
  std::atomic<int> pages_ = kPagesUnchosen;  // a platform::ChunkPages once chosen
  std::atomic<std::size_t> mapped_ = 0;
  std::atomic<bool> trimming_ = false;
  ThreadCache* registered_ = nullptr;
  std::int64_t retiredLive_ = 0;  // the counts of ended threads
  Region retiredRegions_[kRegionKinds];
  FreeList free_[kClasses];
  std::atomic<bool> available_[kClasses] = {};
  // Rests of ended threads' regions; more than fit are left uncarved.
  static constexpr std::size_t kMostSpareRegions = 64;
  Region spares_[kMostSpareRegions];
  std::size_t spareCount_ = 0;
  std::byte* chunkNext_ = nullptr;
  std::byte* chunkEnd_ = nullptr;
  std::byte* prefaulted_ = nullptr;         // the current chunk is faulted in up to here
  std::byte* reserve_ = nullptr;            // the next chunk, when mapped ahead
  std::byte* reservePrefaulted_ = nullptr;  // the next chunk is faulted in up to here
  std::atomic<bool> populateRefused_ = false;
  std::atomic<std::size_t> carved_ = 0;
};

// Never destroyed: records may be freed by static destructors and by threads that end
// after main has returned.
SharedPool& Shared() {
  alignas(SharedPool) static std::byte storage[sizeof(SharedPool)];
  static SharedPool* const pool = new (storage) SharedPool;
  return *pool;
}

thread_local constinit ThreadCache tCache;
static_assert(std::is_trivially_destructible_v<ThreadCache>, "nothing registered for a thread's end");

// Chains every slot of the list to the shared pool's. Under the pool's mutex.
void ReturnListLocked(SharedPool& pool, std::size_t slotClass, FreeList& list) noexcept {
  if (list.head == nullptr) return;
  std::byte* tail = list.head;
  while (NextOf(tail) != nullptr) tail = NextOf(tail);
  pool.PutChainLocked(slotClass, list.head, tail, list.count);
  list = {};
}

void SharedPool::Retire(ThreadCache& cache) noexcept {
  std::lock_guard lock(mutex_);
  for (std::size_t c = 0; c < kClasses; ++c) ReturnListLocked(*this, c, cache.lists[c]);
  for (Region& region : cache.regions) {
    PutRegionLocked(region);
    region = {};
  }
  retiredLive_ += cache.live.load(std::memory_order_relaxed);
  cache.live.store(0, std::memory_order_relaxed);
  if (cache.registered) {
    if (cache.previousRegistered != nullptr) cache.previousRegistered->nextRegistered = cache.nextRegistered;
    if (cache.nextRegistered != nullptr) cache.nextRegistered->previousRegistered = cache.previousRegistered;
    if (registered_ == &cache) registered_ = cache.nextRegistered;
    cache.registered = false;
  }
  cache.returned = true;
}

std::byte* SharedPool::AllocateRetired(std::size_t slotClass, RegionKind kind) {
  std::lock_guard lock(mutex_);
  std::byte* slot = free_[slotClass].head;
  if (slot != nullptr) {
    free_[slotClass].head = NextOf(slot);
    --free_[slotClass].count;
    available_[slotClass].store(free_[slotClass].head != nullptr, std::memory_order_relaxed);
  } else {
    Region& region = retiredRegions_[kind];
    const std::size_t bytes = SlotBytes(slotClass);
    if (region.end - region.next < std::ptrdiff_t(bytes)) region = TakeRegionLocked();
    slot = region.next;
    region.next += bytes;
  }
  ++retiredLive_;
  return slot;
}

void SharedPool::ReleaseRetired(std::size_t slotClass, std::byte* slot) noexcept {
  std::lock_guard lock(mutex_);
  SetNext(slot, nullptr);
  PutChainLocked(slotClass, slot, slot, 1);
  --retiredLive_;
}

bool SharedPool::ReturnMemory(std::int64_t held) noexcept {
  std::lock_guard lock(mutex_);
  trimming_.store(true, std::memory_order_seq_cst);
  bool quiet = true;
  std::int64_t live = retiredLive_;
  for (ThreadCache* cache = registered_; cache != nullptr && quiet; cache = cache->nextRegistered) {
    quiet = !cache->inPool.load(std::memory_order_seq_cst);
    live += cache->live.load(std::memory_order_relaxed);
  }
  const bool trim = quiet && live == held && !chunks_.empty();
  if (trim) {
    // Every free slot and uncarved byte lies in the chunks: forget them all.
    for (ThreadCache* cache = registered_; cache != nullptr; cache = cache->nextRegistered) {
      for (FreeList& list : cache->lists) list = {};
      for (Region& region : cache->regions) region = {};
    }
    for (std::size_t c = 0; c < kClasses; ++c) {
      free_[c] = {};
      available_[c].store(false, std::memory_order_relaxed);
    }
    for (Region& region : retiredRegions_) region = {};
    retiredLive_ -= held;  // the held slots went with the chunks
    spareCount_ = 0;
    chunkNext_ = chunkEnd_ = prefaulted_ = reserve_ = reservePrefaulted_ = nullptr;
    chunks_.clear();
    mapped_.store(0, std::memory_order_relaxed);
    pages_.store(kPagesUnchosen, std::memory_order_relaxed);  // the next scan may find the machine otherwise
  }
  trimming_.store(false, std::memory_order_seq_cst);
  return trim;
}

void EnterPool() noexcept {
  ThreadCache& cache = tCache;
  if (cache.uses++ > 0 || cache.returned) return;
  if (!cache.registered) {
    // An ending thread's cache goes back to the shared pool. Where that cannot be
    // arranged the thread keeps no cache and uses the shared pool as a retired one does.
    static platform::ThreadExitKey returner([](void* ending) { Shared().Retire(*static_cast<ThreadCache*>(ending)); });
    if (!returner.Arm(&cache)) {
      cache.returned = true;
      return;
    }
    Shared().Register(cache);
  }
  for (;;) {
    cache.inPool.store(true, std::memory_order_seq_cst);
    if (!Shared().Trimming()) return;
    cache.inPool.store(false, std::memory_order_release);
    Shared().WaitForTrim();
  }
}

void LeavePool() noexcept {
  ThreadCache& cache = tCache;
  if (--cache.uses == 0) cache.inPool.store(false, std::memory_order_release);
}

// Inside the pool for one operation when the thread holds no scope.
class OperationGuard {
 public:
  OperationGuard() noexcept { EnterPool(); }
  ~OperationGuard() { LeavePool(); }
  OperationGuard(const OperationGuard&) = delete;
  OperationGuard& operator=(const OperationGuard&) = delete;
};

void CountLive(ThreadCache& cache, std::int64_t change) noexcept {
  cache.live.store(cache.live.load(std::memory_order_relaxed) + change, std::memory_order_relaxed);
}

std::byte* AllocateSlow(std::size_t slotClass, RegionKind kind) {
  FreeList& list = tCache.lists[slotClass];
  if (Shared().HasBatch(slotClass) && Shared().TakeBatch(slotClass, list)) {
    std::byte* const slot = list.head;
    list.head = NextOf(slot);
    --list.count;
    return slot;
  }
  Region& region = tCache.regions[kind];
  const std::size_t bytes = SlotBytes(slotClass);
  if (region.end - region.next < std::ptrdiff_t(bytes)) region = Shared().TakeRegion();
  std::byte* const slot = region.next;
  region.next += bytes;
  return slot;
}

// Inside the pool.
inline std::byte* AllocateInside(std::size_t slotClass, RegionKind kind) {
  ThreadCache& cache = tCache;
  FreeList& list = cache.lists[slotClass];
  std::byte* slot;
  if (list.head != nullptr) {
    slot = list.head;
    list.head = NextOf(slot);
    --list.count;
  } else {
    slot = AllocateSlow(slotClass, kind);
  }
  CountLive(cache, 1);
  return slot;
}

// A thread whose cache is retired, or finds on entering that it cannot be handed back
// at its end, uses the shared pool directly.
inline std::byte* Allocate(std::size_t slotClass, RegionKind kind) {
  ThreadCache& cache = tCache;
  if (cache.inPool.load(std::memory_order_relaxed)) return AllocateInside(slotClass, kind);
  OperationGuard inside;
  if (cache.returned) return Shared().AllocateRetired(slotClass, kind);
  return AllocateInside(slotClass, kind);
}

// Passes the kBatch most recently freed slots on.
void PassBatchOn(std::size_t slotClass, FreeList& list) noexcept {
  std::byte* const head = list.head;
  std::byte* tail = head;
  for (std::size_t i = 1; i < kBatch; ++i) tail = NextOf(tail);
  list.head = NextOf(tail);
  list.count -= kBatch;
  Shared().PutChain(slotClass, head, tail, kBatch);
}

inline void ReleaseInside(std::size_t slotClass, std::byte* slot) noexcept {
  ThreadCache& cache = tCache;
  FreeList& list = cache.lists[slotClass];
  SetNext(slot, list.head);
  list.head = slot;
  if (++list.count >= kCacheLimit) PassBatchOn(slotClass, list);
  CountLive(cache, -1);
}

// Unused when sanitizer builds hand records to the heap.
[[maybe_unused]] inline void Release(std::size_t slotClass, void* slot) noexcept {
  auto* const bytes = static_cast<std::byte*>(slot);
  ThreadCache& cache = tCache;
  if (cache.inPool.load(std::memory_order_relaxed)) return ReleaseInside(slotClass, bytes);
  OperationGuard inside;
  if (cache.returned) return Shared().ReleaseRetired(slotClass, bytes);
  ReleaseInside(slotClass, bytes);
}

}  // namespace

void* AllocateRecordSlot() {
  if constexpr (kRecordPoolUsesHeap) return ::operator new(kRecordBytes);
  return Allocate(0, kRecordRegion);
}

void ReleaseRecordSlot(void* slot) noexcept {
  if (slot == nullptr) return;
  if constexpr (kRecordPoolUsesHeap) {
    ::operator delete(slot);
  } else {
    Release(0, slot);
  }
}

char16_t* AllocateNameSlot(std::size_t units) {
  if (units == 0 || units > kMaxNameSlotUnits) throw std::length_error("name slot of " + std::to_string(units) + " units");
  if constexpr (kRecordPoolUsesHeap) return static_cast<char16_t*>(::operator new(units * sizeof(char16_t)));
  return reinterpret_cast<char16_t*>(Allocate(NameClass(units), kNameRegion));
}

void ReleaseNameSlot(char16_t* name, std::size_t units) noexcept {
  if (name == nullptr) return;
  if constexpr (kRecordPoolUsesHeap) {
    ::operator delete(name);
  } else {
    Release(NameClass(units), name);
  }
}

bool PrefaultRecordMemory(std::size_t bytes) noexcept {
  if constexpr (kRecordPoolUsesHeap) return false;
  return Shared().Prefault(bytes);
}

std::size_t RecordPoolCarvedBytes() noexcept {
  if constexpr (kRecordPoolUsesHeap) return 0;
  return Shared().Carved();
}

std::size_t RecordPoolMappedBytes() noexcept {
  if constexpr (kRecordPoolUsesHeap) return 0;
  return Shared().Mapped();
}

void DiscardPrefaultedRecordMemory() noexcept {
  if constexpr (!kRecordPoolUsesHeap) Shared().DiscardPrefaulted();
}

bool ReturnRecordPoolMemory() noexcept {
  if constexpr (kRecordPoolUsesHeap) return false;
  return Shared().ReturnMemory(0);
}

bool ReleaseEveryRecordSlot(std::size_t held) noexcept {
  if constexpr (kRecordPoolUsesHeap) return false;
  return held > 0 && Shared().ReturnMemory(static_cast<std::int64_t>(held));
}

RecordPoolUse::RecordPoolUse() {
  if constexpr (!kRecordPoolUsesHeap) EnterPool();
}

RecordPoolUse::~RecordPoolUse() {
  if constexpr (!kRecordPoolUsesHeap) LeavePool();
}

}  // namespace veltrum::scan::detail
