// One locale folder per test process, with catalogues built by msgfmt on first use:
// de, fr, pl (three plural forms; de and pl also a few messages), pt, cs (too few plural
// forms), nl_NL, xl (an ISO-8859-1 catalogue), "it" without a catalogue and a plain file.
#pragma once

#include <QApplication>
#include <QString>

#include <ostream>
#include <string>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace veltrum::l10n::test {

const std::string& LocaleRoot();  // the folder holding "locale"
QString LocaleFolder();           // LocaleRoot()/locale
QApplication& Application();      // created once, offscreen

}  // namespace veltrum::l10n::test
