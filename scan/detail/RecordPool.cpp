// Slot pool for records and names. Slot classes: class 0 holds records (179 bytes,
// packed at any byte), classes 1..64 hold names of 8, 16, ... 512 bytes (8-byte aligned,
// so that the UTF-16 units are aligned). Free slots are chained through their first
// bytes. Memory comes in regions of kRegionBytes, which each thread carves on its own;
// regions come from huge-page chunks that are never unmapped.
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

#include "scan/MftRecord.h"
#include "scan/detail/PageChunks.h"

namespace veltrum::scan::detail {
namespace {

constexpr std::size_t kRecordBytes = sizeof(TMFT_RECORD);
constexpr std::size_t kNameGranule = 8;
constexpr std::size_t kNameClasses = kMaxNameSlotUnits * sizeof(char16_t) / kNameGranule;
constexpr std::size_t kClasses = 1 + kNameClasses;
// Slots moved between a thread's cache and the shared pool at once, and the most a
// thread keeps per class before it passes a batch on.
constexpr std::size_t kBatch = 64;
constexpr std::size_t kCacheLimit = 2 * kBatch;
constexpr std::size_t kRegionBytes = std::size_t(256) << 10;
constexpr std::size_t kChunkBytes = std::size_t(64) << 20;
constexpr std::size_t kPageBytes = 4096;
static_assert(kChunkBytes % kHugePageBytes == 0 && kChunkBytes % kRegionBytes == 0);

// Records are packed; names keep their alignment in a region of their own.
enum RegionKind : std::size_t { kRecordRegion, kNameRegion, kRegionKinds };

constexpr std::size_t SlotBytes(std::size_t slotClass) {
  return slotClass == 0 ? kRecordBytes : slotClass * kNameGranule;
}
constexpr std::size_t NameClass(std::size_t units) {
  return (units * sizeof(char16_t) + kNameGranule - 1) / kNameGranule;
}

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
    FreeList& list = free_[slotClass];
    SetNext(tail, list.head);
    list.head = head;
    list.count += count;
    available_[slotClass].store(true, std::memory_order_relaxed);
  }

  // A region to carve: the rest of an ended thread's region, else fresh memory.
  Region TakeRegion() {
    std::lock_guard lock(mutex_);
    if (spare_ != nullptr) {
      Region region;
      region.next = spare_;
      std::memcpy(&spare_, region.next, sizeof spare_);
      std::memcpy(&region.end, region.next + sizeof spare_, sizeof region.end);
      return region;
    }
    if (chunkNext_ == chunkEnd_) {
      std::byte* chunk = reserve_;
      if (chunk != nullptr) {
        prefaulted_ = reservePrefaulted_;
        reserve_ = reservePrefaulted_ = nullptr;
      } else {
        chunk = MapHugePageChunk(kChunkBytes);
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

  // Keeps the uncarved rest of a region for the next thread that needs one. The rest is
  // aligned for names and holds its own chain link and end.
  void PutRegion(Region region) noexcept {
    if (region.next == nullptr) return;
    const auto start = reinterpret_cast<std::uintptr_t>(region.next);
    std::byte* const next = region.next + (kNameGranule - start % kNameGranule) % kNameGranule;
    if (region.end - next < std::ptrdiff_t(kBatch * kNameGranule)) return;
    std::lock_guard lock(mutex_);
    std::memcpy(next, &spare_, sizeof spare_);
    std::memcpy(next + sizeof spare_, &region.end, sizeof region.end);
    spare_ = next;
  }

  std::size_t Carved() const noexcept { return carved_.load(std::memory_order_relaxed); }

  // Faults in the first bytes of uncarved memory, mapping the next chunk ahead when the
  // current one has less left. The pages are filled outside the lock: populating does
  // not change their contents, so threads may carve and write them meanwhile.
  bool Prefault(std::size_t bytes) noexcept {
    if (populateRefused_.load(std::memory_order_relaxed)) return false;
    bytes = (bytes + kPageBytes - 1) / kPageBytes * kPageBytes;
    struct Range {
      std::byte* from = nullptr;
      std::byte* to = nullptr;
    } ranges[2];
    {
      std::lock_guard lock(mutex_);
      const auto left = static_cast<std::size_t>(chunkEnd_ - chunkNext_);
      if (left > 0) {
        std::byte* const to = chunkNext_ + std::min(bytes, left);
        std::byte* const from = std::max(prefaulted_, chunkNext_);
        if (from < to) ranges[0] = {from, to};
        prefaulted_ = std::max(prefaulted_, to);
      }
      if (bytes > left) {
        if (reserve_ == nullptr) {
          reserve_ = reservePrefaulted_ = MapHugePageChunk(kChunkBytes);
          if (reserve_ == nullptr) return true;  // nothing to fault in; carving reports the shortage
        }
        std::byte* const to = reserve_ + std::min(bytes - left, kChunkBytes);
        if (reservePrefaulted_ < to) ranges[1] = {reservePrefaulted_, to};
        reservePrefaulted_ = std::max(reservePrefaulted_, to);
      }
    }
    for (const Range& range : ranges) {
      if (range.from == nullptr) continue;
      if (!platform::PrefaultForWriting(range.from, static_cast<std::size_t>(range.to - range.from))) {
        // A kernel before 5.14: the threads fault their pages in themselves.
        populateRefused_.store(true, std::memory_order_relaxed);
        return false;
      }
    }
    return true;
  }

 private:
  std::mutex mutex_;
  FreeList free_[kClasses];
  std::atomic<bool> available_[kClasses] = {};
  std::byte* spare_ = nullptr;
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

// A thread's own free slots and regions. Trivially destructible, so that reaching it
// costs no guard on the fast paths; CacheReturner hands it over when the thread ends.
struct ThreadCache {
  FreeList lists[kClasses];
  Region regions[kRegionKinds];
  bool registered = false;
  bool returned = false;
};
thread_local constinit ThreadCache tCache;

// Passes every slot of the list to the shared pool.
void ReturnList(std::size_t slotClass, FreeList& list) noexcept {
  if (list.head == nullptr) return;
  std::byte* tail = list.head;
  while (NextOf(tail) != nullptr) tail = NextOf(tail);
  Shared().PutChain(slotClass, list.head, tail, list.count);
  list = {};
}

struct CacheReturner {
  CacheReturner() = default;
  CacheReturner(const CacheReturner&) = delete;
  CacheReturner& operator=(const CacheReturner&) = delete;
  ~CacheReturner() {
    for (std::size_t c = 0; c < kClasses; ++c) ReturnList(c, tCache.lists[c]);
    for (Region& region : tCache.regions) {
      Shared().PutRegion(region);
      region = {};
    }
    // Slots freed later in this thread's end still gather in the (now empty) cache and
    // pass on in batches; a region taken later is lost with the thread.
    tCache.returned = true;
  }
};

void RegisterThreadCache() {
  if (tCache.registered || tCache.returned) return;
  thread_local CacheReturner returner;
  tCache.registered = true;
}

std::byte* AllocateSlow(std::size_t slotClass, RegionKind kind) {
  RegisterThreadCache();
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

inline std::byte* Allocate(std::size_t slotClass, RegionKind kind) {
  FreeList& list = tCache.lists[slotClass];
  if (list.head != nullptr) {
    std::byte* const slot = list.head;
    list.head = NextOf(slot);
    --list.count;
    return slot;
  }
  return AllocateSlow(slotClass, kind);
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

inline void Release(std::size_t slotClass, void* slot) noexcept {
  auto* const bytes = static_cast<std::byte*>(slot);
  FreeList& list = tCache.lists[slotClass];
  SetNext(bytes, list.head);
  list.head = bytes;
  if (++list.count >= kCacheLimit) PassBatchOn(slotClass, list);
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

}  // namespace veltrum::scan::detail
