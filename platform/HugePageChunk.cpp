#include "platform/HugePageChunk.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>

#include "platform/FreePageReporting.h"

namespace veltrum::platform {
namespace {

std::size_t RoundedToHugePages(std::size_t bytes) {
  return (bytes + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
}

// Reads one byte of every page through its address. Populating fills the guest's page
// tables only; under a hypervisor that shadows them, the process's first access to each
// page still traps to the host, as long again as the kernel's whole fault. Read here, on
// the prefaulting thread, the trap is taken there and the thread that writes later does
// not pay it (measured on 256 MiB of ordinary pages: 1.1 s of writing after populating
// alone, 0.02 s after these reads). Other threads may be writing these very bytes: the
// load is an instruction of its own, outside the language's memory model, so that it
// reads either value and changes nothing.
void ReadEachPage(const std::byte* from, std::size_t bytes) noexcept {
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  for (std::size_t offset = 0; offset < bytes; offset += page) {
    [[maybe_unused]] unsigned char value;
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("movb (%1), %0" : "=q"(value) : "r"(from + offset));
#elif defined(__aarch64__)
    asm volatile("ldrb %w0, [%1]" : "=r"(value) : "r"(from + offset));
#else
    return;  // the first write takes the trap
#endif
  }
}

}  // namespace

std::byte* MapHugePageChunk(std::size_t bytes, ChunkPages pages) noexcept {
  if (bytes == 0) return nullptr;
  bytes = RoundedToHugePages(bytes);
  // Map one huge page more than asked and cut off the unaligned ends.
  const std::size_t mapped = bytes + kHugePageBytes;
  void* const area = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(area);
  const std::uintptr_t aligned = (start + kHugePageBytes - 1) & ~(std::uintptr_t(kHugePageBytes) - 1);
  const std::size_t head = aligned - start;
  const std::size_t tail = mapped - head - bytes;
  if (head > 0) ::munmap(area, head);
  if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + bytes), tail);
  auto* const chunk = reinterpret_cast<std::byte*>(aligned);
  if (pages == ChunkPages::Huge) AdviseHugePages(chunk, bytes);
  return chunk;
}

void UnmapHugePageChunk(std::byte* chunk, std::size_t bytes) noexcept {
  if (chunk != nullptr) ::munmap(chunk, RoundedToHugePages(bytes));
}

void AdviseHugePages(void* from, std::size_t bytes) noexcept {
#ifdef MADV_HUGEPAGE
  if (FreedMemoryGoesToHost()) return;
  // Refused (EINVAL) when the kernel has no transparent huge pages: ordinary pages then.
  const auto start = (reinterpret_cast<std::uintptr_t>(from) + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(from) + bytes) & ~(kHugePageBytes - 1);
  if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
  (void)from;
  (void)bytes;
#endif
}

void DiscardPages(std::byte* from, std::size_t bytes) noexcept {
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const auto start = (reinterpret_cast<std::uintptr_t>(from) + page - 1) / page * page;
  const auto end = (reinterpret_cast<std::uintptr_t>(from) + bytes) / page * page;
  if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
}

ChunkPages CheaperFreshPages() noexcept {
  // Two rounds, each faulting in one huge page and the same bytes of ordinary pages;
  // the faster of each kind counts, so that a preemption in one round does not decide.
  constexpr int kRounds = 2;
  if (FreedMemoryGoesToHost()) return ChunkPages::Ordinary;
  HugePageChunk probe(2 * kRounds * kHugePageBytes, ChunkPages::Ordinary);
  if (!probe) return ChunkPages::Ordinary;
  using Clock = std::chrono::steady_clock;
  Clock::duration huge = Clock::duration::max(), ordinary = Clock::duration::max();
  for (int round = 0; round < kRounds; ++round) {
    std::byte* const hugePart = probe.data() + 2 * round * kHugePageBytes;
    std::byte* const ordinaryPart = hugePart + kHugePageBytes;
#ifdef MADV_HUGEPAGE
    if (::madvise(hugePart, kHugePageBytes, MADV_HUGEPAGE) != 0) return ChunkPages::Ordinary;
#else
    return ChunkPages::Ordinary;
#endif
    const Clock::time_point start = Clock::now();
    if (!PrefaultForWriting(hugePart, kHugePageBytes)) return ChunkPages::Ordinary;
    const Clock::time_point middle = Clock::now();
    PrefaultForWriting(ordinaryPart, kHugePageBytes);
    const Clock::time_point end = Clock::now();
    huge = std::min(huge, middle - start);
    ordinary = std::min(ordinary, end - middle);
  }
  return huge < ordinary ? ChunkPages::Huge : ChunkPages::Ordinary;
}

bool PrefaultForWriting(std::byte* from, std::size_t bytes) noexcept {
#ifdef MADV_POPULATE_WRITE
  if (::madvise(from, bytes, MADV_POPULATE_WRITE) == 0) {
    ReadEachPage(from, bytes);
    return true;
  }
  return errno != EINVAL;
#else
  (void)from;
  (void)bytes;
  return false;
#endif
}

std::span<std::byte> WholePagesIn(void* from, std::size_t bytes) noexcept {
  const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(from);
  const std::uintptr_t first = (start + page - 1) / page * page;
  const std::uintptr_t end = (start + bytes) / page * page;
  if (end <= first) return {};
  return {reinterpret_cast<std::byte*>(first), static_cast<std::size_t>(end - first)};
}

}  // namespace veltrum::platform
