// Large zero-filled memory chunks straight from the kernel, for the record pool.
//
// A scan makes millions of small records; faulting their memory in one 4 KiB page at a
// time costs more than decoding them. Chunks are aligned to the huge-page size and
// marked for transparent huge pages, so that one fault brings in 2 MiB. Where huge pages
// are off or missing the marking is refused and the chunk works with ordinary pages.
#pragma once

#include <cstddef>

namespace veltrum::scan::detail {

inline constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;

// Maps bytes (a multiple of kHugePageBytes) of zero-filled, readable and writable
// memory aligned to kHugePageBytes; nil when the kernel refuses. The memory is never
// given back: the record pool that uses it lives as long as the process.
std::byte* MapHugePageChunk(std::size_t bytes) noexcept;

}  // namespace veltrum::scan::detail
