#include "platform/HugePageChunk.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace veltrum::platform {
namespace {

std::size_t RoundedToHugePages(std::size_t bytes) {
  return (bytes + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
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
#ifdef MADV_HUGEPAGE
  // Refused (EINVAL) when the kernel has no transparent huge pages: ordinary pages then.
  if (pages == ChunkPages::Huge) ::madvise(chunk, bytes, MADV_HUGEPAGE);
#endif
  return chunk;
}

void UnmapHugePageChunk(std::byte* chunk, std::size_t bytes) noexcept {
  if (chunk != nullptr) ::munmap(chunk, RoundedToHugePages(bytes));
}

void DiscardPages(std::byte* from, std::size_t bytes) noexcept {
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const auto start = (reinterpret_cast<std::uintptr_t>(from) + page - 1) / page * page;
  const auto end = (reinterpret_cast<std::uintptr_t>(from) + bytes) / page * page;
  if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
}

bool PrefaultForWriting(std::byte* from, std::size_t bytes) noexcept {
#ifdef MADV_POPULATE_WRITE
  return ::madvise(from, bytes, MADV_POPULATE_WRITE) == 0 || errno != EINVAL;
#else
  (void)from;
  (void)bytes;
  return false;
#endif
}

}  // namespace veltrum::platform
