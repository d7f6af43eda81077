// The bytes a volume holds, by its volume data: what no table, file or allocation of
// that volume can exceed.
#pragma once

#include <cstdint>
#include <optional>

#include "scan/MftRecord.h"

namespace veltrum::scan::detail {

// Clusters times cluster size; nullopt when the volume data do not tell (no cluster
// count) or the product does not fit.
inline std::optional<std::uint64_t> VolumeCapacity(const TNTFS_VOLUME_DATA_BUFFER& volume) {
  std::uint64_t capacity = 0;
  if (volume.TotalClusters <= 0 ||
      __builtin_mul_overflow(std::uint64_t(volume.TotalClusters), std::uint64_t(volume.BytesPerCluster), &capacity))
    return std::nullopt;
  return capacity;
}

}  // namespace veltrum::scan::detail
