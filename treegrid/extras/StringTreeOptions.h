// The string tree's options: the base option sets plus the string options. Assigned to
// another string tree's options they hand on the string and edit options too.
#pragma once

#include "treegrid/GridTreeOptions.h"

#include <cstdint>

namespace veltrum::grid {

using TGTStringOptions = std::uint8_t;
inline constexpr TGTStringOptions toSaveCaptions = 1u << 0;
inline constexpr TGTStringOptions toShowStaticText = 1u << 1;
inline constexpr TGTStringOptions toAutoAcceptEditChange = 1u << 2;
inline constexpr TGTStringOptions DefaultStringOptions = toSaveCaptions | toAutoAcceptEditChange;

class TCustomStringTreeOptions : public TCustomGridTreeOptions {
 public:
  using TCustomGridTreeOptions::TCustomGridTreeOptions;

  TGTStringOptions StringOptions() const { return FStringOptions; }
  // A change of toShowStaticText repaints the tree (with a window, not while loading).
  void SetStringOptions(TGTStringOptions Value);
  // To string options: the string and edit options first, then the five sets.
  void AssignTo(TCustomGridTreeOptions& dest) const override;

 private:
  TGTStringOptions FStringOptions = DefaultStringOptions;
};

// The class the string tree publishes as TreeOptions; it adds nothing.
class TStringTreeOptions : public TCustomStringTreeOptions {
 public:
  using TCustomStringTreeOptions::TCustomStringTreeOptions;
};

}  // namespace veltrum::grid
