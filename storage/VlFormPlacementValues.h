// A form's window placement as values under a folder of a settings store: "ShowCmd",
// "Flags", "PixelsPerInch", "MinMaxPos" and "NormPos" (the last two also with the
// suffix "(WxH)" of the desktop size, which a restore prefers). A restore skips the
// position when the pixels per inch changed, the rectangle is empty or lies on no
// monitor; malformed position texts never fail.
#pragma once

#include <QRect>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/toolkit/FormInterface.h"
#include "storage/VlAppStorage.h"

namespace veltrum::storage {

enum TPlacementOption : uint8_t { fpState, fpSize, fpLocation, fpActiveControl };
// Bit n for option n.
using TPlacementOptions = uint8_t;
constexpr TPlacementOptions PlacementOptions(std::initializer_list<TPlacementOption> options) {
  TPlacementOptions set = 0;
  for (const TPlacementOption option : options) set |= TPlacementOptions(1u << option);
  return set;
}
constexpr bool HasOption(TPlacementOptions options, TPlacementOption option) {
  return (options & (1u << option)) != 0;
}

std::u16string GetDesktopSizeSuffix(const toolkit::IVlForm& form);
std::u16string ReadPlacementValue(const toolkit::IVlForm& form, TVlCustomAppStorage& storage,
                                  std::u16string_view path);
void WritePlacementValue(const toolkit::IVlForm& form, TVlCustomAppStorage& storage,
                         std::u16string_view path, std::u16string_view value);
void SaveWindowPlacement(toolkit::IVlForm& form, TVlCustomAppStorage& storage,
                         std::u16string_view storePath, TPlacementOptions options);
void RestoreWindowPlacement(toolkit::IVlForm& form, TVlCustomAppStorage& storage,
                            std::u16string_view storePath, TPlacementOptions options);
// The normal rectangle the store holds under storePath ("NormPos"), as a restore would take
// it: none when it is incomplete or empty, was saved at other pixels per inch, or lies on
// no monitor.
std::optional<QRect> ReadNormalPosition(const toolkit::IVlForm& form, TVlCustomAppStorage& storage,
                                        std::u16string_view storePath);
// At least one of (left, top), (right-1, bottom-1), (right, top), (left, bottom) lies on
// a monitor.
bool IsRectOnMonitor(const toolkit::IVlForm& form, int32_t left, int32_t top, int32_t right,
                     int32_t bottom);

}  // namespace veltrum::storage
