// The storage description of one clipboard format a tree renders: its id, aspect,
// index and medium types.
#pragma once

#include <cstdint>
#include <vector>

namespace veltrum::grid {

inline constexpr std::uint32_t TYMED_HGLOBAL = 1;
inline constexpr std::uint32_t DVASPECT_CONTENT = 1;

struct TFormatEtc {
  std::uint16_t cfFormat = 0;
  const void* ptd = nullptr;
  std::uint32_t dwAspect = DVASPECT_CONTENT;
  std::int32_t lindex = -1;
  std::uint32_t tymed = TYMED_HGLOBAL;
  friend bool operator==(const TFormatEtc&, const TFormatEtc&) = default;
};
using TFormatEtcArray = std::vector<TFormatEtc>;

}  // namespace veltrum::grid
