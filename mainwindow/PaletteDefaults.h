// The treemap palette's defaults (13 colours) and the default extension lists (1..13)
// that the settings restore falls back to.
#pragma once

#include <QString>

#include "platform/toolkit/Color.h"

namespace veltrum::mainwindow {

inline constexpr int kPaletteSize = 13;
inline constexpr int kExtensionListCount = 13;

// Entries 0..11 are base colours scaled in luminance; entry 12 is 0x484848.
toolkit::TColor DefaultPaletteColor(int index);
// List n (1..13); list 13 is empty.
QString DefaultExtensionList(int n);

}  // namespace veltrum::mainwindow
