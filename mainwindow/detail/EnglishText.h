// The window's texts are written in English in the code and shown in the chosen language.
#pragma once

#include <QString>

#include "localisation/TextCatalog.h"

namespace veltrum::mainwindow {

// The translation of an English text of the window's code.
inline QString T(const char* english) { return l10n::Translate(QString::fromUtf8(english)); }

}  // namespace veltrum::mainwindow
