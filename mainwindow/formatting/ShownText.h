// Text from outside the program (a name, a path, a CSV field) as the window's message
// boxes and status line show it: the rule of platform/pure/ShownInput.h for the window's
// strings. A record's name (UTF-16 holding each byte that is no UTF-8 as one unit) and a
// name from a dialog both show each such byte as \xNN.
#pragma once

#include <QString>

#include <string_view>

#include "platform/pure/ShownInput.h"

namespace veltrum::mainwindow::formatting {

QString ShownInput(std::u16string_view text, std::size_t maxLength = platform::kShownInputLength);
QString ShownInput(const QString& text, std::size_t maxLength = platform::kShownInputLength);
// The same between double quotes.
QString QuotedInput(const QString& text, std::size_t maxLength = platform::kShownInputLength);

}  // namespace veltrum::mainwindow::formatting
