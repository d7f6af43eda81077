// A message kept as its English template, count and arguments (platform/pure/MessageText.h),
// put into words in the chosen language: the template looked up in the catalogue, the
// plural form its count picks by the language's rule, the arguments put in, counts with
// the language's digit grouping. Without a catalogue for the text, the English words.
#pragma once

#include <QString>

#include "platform/pure/MessageText.h"

namespace veltrum::l10n {

QString TranslateMessage(const platform::TMessageText& message);

}  // namespace veltrum::l10n
