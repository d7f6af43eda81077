// The treemap's 13-colour palette, the extension lists tied to its entries, the two
// colouring modes and GetExtColor with its one-entry cache, backed by the palette entry
// of every extension met since the last reset. The file-type table uses the same
// lookup for its swatches, so a type has one colour in both places.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/pure/PathParts.h"
#include "platform/toolkit/Color.h"

namespace veltrum::mainwindow::treemap {

using toolkit::TColor;

inline constexpr int kTreemapPaletteSize = 13;
inline constexpr int kOtherFilesEntry = 12;   // every other file, the map's background
inline constexpr int kSizeRankedTypes = 12;
inline constexpr int kMaxExtColorKeyLength = static_cast<int>(platform::kMaxExtensionLength);

using TTM_PALLETE = std::array<TColor, kTreemapPaletteSize>;
using TTM_FILEEXTENSIONS = std::array<QString, kTreemapPaletteSize>;

// Entries 0..11: the base colours with their luminance scaled; entry 12: 0x484848.
TTM_PALLETE DefaultTreemapPalette();
// List n (1..13), extensions without dots separated by commas; list 13 is empty.
QString DefaultTreemapExtensionList(int n);
TTM_FILEEXTENSIONS DefaultTreemapExtensionLists();

// Settings keys of the main window's section: "color0".."color12",
// "tmfileextensions1".."tmfileextensions13", "treemapcolorbysize".
QString TreemapColorKey(int entry);
QString TreemapExtensionListKey(int n);
inline constexpr char kTreemapColorBySizeKey[] = "treemapcolorbysize";

// The lookup key of a file name: its extension from the last "." with the dot, A..Z
// lowered; empty without a dot or when longer than 15 characters.
std::u16string ExtColorKey(std::u16string_view name);

// The same key held in place, so a lookup per treemap cell allocates nothing.
struct TExtColorKey {
  std::array<char16_t, kMaxExtColorKeyLength> Units{};  // zero past Length
  std::uint8_t Length = 0;
  explicit TExtColorKey(std::u16string_view name);
  std::u16string_view View() const { return {Units.data(), Length}; }
  bool operator==(const TExtColorKey&) const = default;
};

class TTreemapColors {
 public:
  TTreemapColors();

  TTM_PALLETE tm_pallete;
  TTM_FILEEXTENSIONS tm_fileextensions;
  bool bColorBySize = true;

  // Rebuilds ExtColorsFixed from tm_fileextensions: an extension named in two lists
  // belongs to the lower-numbered one. Empties the cache.
  void LoadFixedExtColors();
  // The file-type table's twelve largest types ("." + lower-case extension, "" for
  // none), padded with "*" to twelve. Empties the cache.
  void SetExtSizesTop12(std::span<const std::u16string> largestFirst);
  const std::array<std::u16string, kSizeRankedTypes>& ExtSizesTop12() const { return ExtSizesTop12_; }
  // To be called whenever palette, lists or mode change (the colours dialog's OK).
  void ResetColorCache();

  TColor GetExtColor(std::u16string_view name);
  // The list index of an extension key in ExtColorsFixed (any case), or -1.
  int FixedListOf(std::u16string_view key) const;

 private:
  // The palette entry of a key under the current ranks, lists and mode.
  int EntryOf(std::u16string_view key) const;

  struct TKeyHash {
    std::size_t operator()(const TExtColorKey& key) const noexcept;
  };
  std::unordered_map<std::u16string, int> ExtColorsFixed_;  // case-folded key -> list
  std::array<std::u16string, kSizeRankedTypes> ExtSizesTop12_;
  std::optional<TExtColorKey> GFC_LastExt_;  // none: the cache is empty
  TColor GFC_LastResult_ = 0;
  // Entries rather than colours: they hold as long as the ranks, lists and mode do,
  // which all empty the caches when they change.
  std::unordered_map<TExtColorKey, std::uint8_t, TKeyHash> entryOfKey_;
};

}  // namespace veltrum::mainwindow::treemap
