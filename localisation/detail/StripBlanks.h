// Trims what catalogue headers, language tables and appended names pad with: every
// character up to the blank, at both ends (the storage utilities' StrTrim over a
// QString).
#pragma once

#include <QString>

#include <string_view>

#include "storage/utils/VcStrings.h"

namespace veltrum::l10n::detail {

inline QString StripBlanks(const QString& text) {
  const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()),
                                  static_cast<std::size_t>(text.size()));
  return QString::fromStdU16String(storage::StrTrim(units));
}

}  // namespace veltrum::l10n::detail
