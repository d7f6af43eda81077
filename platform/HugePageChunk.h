// Large zero-filled memory chunks straight from the kernel, aligned to the huge-page
// size and, where asked, marked for transparent huge pages, so that one fault brings in
// 2 MiB instead of 4 KiB. Where huge pages are off or missing the marking is refused and
// the chunk works with ordinary pages; where freed memory goes back to a hypervisor
// (FreePageReporting.h) none is asked for, as a fresh huge page there is cleared in the
// host too.
//
// Which kind is cheaper depends on the machine. A fresh huge page is cleared in one go
// from memory the kernel (or a hypervisor below it) may first have to find or compact;
// a fresh ordinary page costs a fault of its own, and under a hypervisor that shadows
// the guest's page tables each such fault is an exit to the host. Memory walked over
// and over always gains from the fewer translation misses.
#pragma once

#include <cstddef>
#include <span>
#include <utility>

namespace veltrum::platform {

inline constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;

enum class ChunkPages { Huge, Ordinary };

// Maps bytes (rounded up to a multiple of kHugePageBytes) of zero-filled, readable and
// writable memory aligned to kHugePageBytes; nil when the kernel refuses.
std::byte* MapHugePageChunk(std::size_t bytes, ChunkPages pages = ChunkPages::Huge) noexcept;

// Gives a chunk of MapHugePageChunk back (bytes as asked for).
void UnmapHugePageChunk(std::byte* chunk, std::size_t bytes) noexcept;

// Faults the pages of [from, from + bytes) in for writing now, in one call, and reads a
// byte of each through its address, so that a hypervisor's shadow of the page tables
// maps them too (HugePageChunk.cpp). Other threads may write the range meanwhile. False
// when the kernel has no such request (before 5.14): callers then fault pages in by use.
bool PrefaultForWriting(std::byte* from, std::size_t bytes) noexcept;

// The whole pages inside [from, from + bytes), which PrefaultForWriting takes: the pages
// at either end may hold other data, or lie outside what the caller may touch. Empty
// when no whole page lies inside.
std::span<std::byte> WholePagesIn(void* from, std::size_t bytes) noexcept;

// Which kind of fresh page costs less to fault in now: a few megabytes of each are
// mapped, faulted in in turn (PrefaultForWriting, so that a hypervisor's share of the
// first access counts too: measured here, ordinary pages cost ten times more in that
// first read than in the kernel's populating) and given back (a few milliseconds).
// Ordinary where the kernel cannot fault memory in on request, and where freed memory
// goes back to a hypervisor: the probe's pages would come from blocks the host still
// backs and tell nothing of the cold ones after them (FreePageReporting.h).
ChunkPages CheaperFreshPages() noexcept;

// Asks for huge pages wherever whole ones fit in [from, from + bytes) of memory not yet
// touched (a large heap block: the heap maps such blocks on their own, on ordinary
// pages). Only advice: nothing changes where huge pages are off or missing, and none is
// given where freed memory goes back to a hypervisor.
void AdviseHugePages(void* from, std::size_t bytes) noexcept;

// Gives the whole pages within [from, from + bytes) back to the system while keeping
// the range mapped: they read as zeros when touched again.
void DiscardPages(std::byte* from, std::size_t bytes) noexcept;

// An owned chunk, unmapped with its owner.
class HugePageChunk {
 public:
  HugePageChunk() = default;
  explicit HugePageChunk(std::size_t bytes, ChunkPages pages = ChunkPages::Huge)
      : data_(MapHugePageChunk(bytes, pages)), bytes_(data_ ? bytes : 0) {}
  HugePageChunk(HugePageChunk&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}
  HugePageChunk& operator=(HugePageChunk&& other) noexcept {
    if (this != &other) {
      UnmapHugePageChunk(data_, bytes_);
      data_ = std::exchange(other.data_, nullptr);
      bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
  }
  HugePageChunk(const HugePageChunk&) = delete;
  HugePageChunk& operator=(const HugePageChunk&) = delete;
  ~HugePageChunk() { UnmapHugePageChunk(data_, bytes_); }

  std::byte* data() const { return data_; }
  std::size_t size() const { return bytes_; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  std::byte* data_ = nullptr;
  std::size_t bytes_ = 0;
};

}  // namespace veltrum::platform
