// UTF-16 text between the store's std::u16string and Qt's QString (both UTF-16).
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace veltrum::storage::detail {

inline QString ToQt(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

inline std::u16string FromQt(const QString& text) { return text.toStdU16String(); }

}  // namespace veltrum::storage::detail
