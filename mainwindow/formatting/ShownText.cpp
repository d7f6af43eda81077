#include "mainwindow/formatting/ShownText.h"

#include "platform/pure/FileNames.h"

namespace veltrum::mainwindow::formatting {

QString ShownInput(std::u16string_view text, std::size_t maxLength) {
  return QString::fromStdString(platform::ShownInput(platform::EncodeFileName(text), maxLength));
}

QString ShownInput(const QString& text, std::size_t maxLength) {
  const std::u16string units = text.toStdU16String();
  return ShownInput(std::u16string_view(units), maxLength);
}

QString QuotedInput(const QString& text, std::size_t maxLength) {
  return QLatin1Char('"') + ShownInput(text, maxLength) + QLatin1Char('"');
}

}  // namespace veltrum::mainwindow::formatting
