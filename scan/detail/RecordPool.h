// Storage for file records and their names: the memory behind NewMFTRecord,
// DisposeMFTRecord, SetRecordName and FreeRecordName.
//
// Why not the general heap: a scan of a million files made a million 179-byte records
// and a million short names, each its own heap block. Heap blocks round records up to
// 192 bytes and names to 32 bytes or more, and the table decoder spent about half its
// time faulting in the fresh pages one by one. Here records sit in exact 179-byte slots
// and names in slots of exactly their units (8 bytes at least), carved from large
// chunks (see RecordPool.cpp for their pages).
//
// Threads: any thread may take and give back slots, and a slot may be given back by
// another thread than the one that took it. Each thread keeps its own cache of free
// slots and of uncarved memory, so the directory scanner's workers do not contend; a
// cache that grows too big passes a batch to the shared pool, and a thread that ends
// hands all of its cache over. Freed slots are reused; once no slot is taken any more
// (the last engine freed its records), ReturnRecordPoolMemory gives the memory back to
// the system.
//
// Built with a sanitizer, every slot is a plain heap block instead, so that overruns,
// use after free and leaks of single records and names are still caught.
#pragma once

#include <cstddef>

namespace veltrum::scan::detail {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kRecordPoolUsesHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
inline constexpr bool kRecordPoolUsesHeap = true;
#else
inline constexpr bool kRecordPoolUsesHeap = false;
#endif
#else
inline constexpr bool kRecordPoolUsesHeap = false;
#endif

// The largest name a slot holds, in UTF-16 units with its terminating zero.
inline constexpr std::size_t kMaxNameSlotUnits = 256;

// Uninitialised room for one record (sizeof(TMFT_RECORD) bytes, byte-aligned). Throws
// std::bad_alloc when no memory is left.
void* AllocateRecordSlot();
// Gives back a slot from AllocateRecordSlot; nil is ignored.
void ReleaseRecordSlot(void* slot) noexcept;

// Uninitialised room for units UTF-16 units (1..kMaxNameSlotUnits), aligned for them.
// Throws std::bad_alloc when no memory is left.
char16_t* AllocateNameSlot(std::size_t units);
// Gives back a slot from AllocateNameSlot, with the units it was asked for; nil is
// ignored.
void ReleaseNameSlot(char16_t* name, std::size_t units) noexcept;

// Faults in the next bytes of memory the pool will hand out, on the calling thread, so
// that the threads making records find it ready instead of stopping for the kernel to
// clear pages (see RecordPrefaulter.h). False where the kernel cannot do this or the
// pool uses the heap: calling again is then pointless.
bool PrefaultRecordMemory(std::size_t bytes) noexcept;

// Gives back the memory faulted in ahead that was never handed out, once nothing
// prefaults any more (a prefaulter's end): a window of megabytes would otherwise stay
// resident for as long as the pool's chunks.
void DiscardPrefaultedRecordMemory() noexcept;

// Unmaps all of the pool's memory when no slot is taken and no other thread is inside
// the pool; true when it did. Free slots and uncarved memory are forgotten with it.
// Call it outside a RecordPoolUse scope.
bool ReturnRecordPoolMemory() noexcept;

// Gives up at once the held slots (records and names, as many as the caller takes
// for) by unmapping all of the pool's memory, when no other slot is taken and no
// thread is inside the pool; true when it did. Otherwise nothing changes and the
// caller gives its slots back one by one. For the owner of a whole store: giving back
// millions of slots one at a time writes to every one of them. Call it outside a
// RecordPoolUse scope.
bool ReleaseEveryRecordSlot(std::size_t held) noexcept;

// Marks the calling thread as inside the pool for the scope's lifetime, so that its
// many takes and gives cost no fence each (a trim gives up while one is open). For
// threads that make or free records in bulk: the table decoder, the folder walk, the
// freeing of a whole store. Nestable.
class RecordPoolUse {
 public:
  RecordPoolUse();
  ~RecordPoolUse();
  RecordPoolUse(const RecordPoolUse&) = delete;
  RecordPoolUse& operator=(const RecordPoolUse&) = delete;
};

// Bytes of chunks the pool holds mapped now (0 when it uses the heap).
std::size_t RecordPoolMappedBytes() noexcept;

// Bytes the pool has carved from its chunks so far (0 when it uses the heap): for tests
// that check that freed slots are reused.
std::size_t RecordPoolCarvedBytes() noexcept;

}  // namespace veltrum::scan::detail
