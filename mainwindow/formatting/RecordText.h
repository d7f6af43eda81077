// Record values as text: attribute letters and local dates.
#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>

namespace veltrum::mainwindow::formatting {

// "R", "H", "S", "A", "D", "C" for read-only, hidden, system, archive, device and
// compressed, in that order; no other bit gives a letter (a folder shows nothing).
QString AttribToStr(std::uint32_t attributes);

// A day-count date-time (days since 1899-12-30, UTC) as the local wall time of that
// moment, with the zone rules in force on that date, again as a day count. A date that
// has no calendar form (not finite, before year 1 or after 9999) gives 0.
double UTCToLocalDateTime(double utc);

// The views' date cell: the local short date, a blank and the long time (without a
// zone name); empty when the local date's whole part is 0.
QString FormatRecordDate(double utc, const QLocale& locale = QLocale());

// The locale dates are shown in beside an interface language (a catalogue's code, "de",
// "pt_BR"): the user's own where it speaks that language, so its order and separators
// stay, and for English, the texts' own language, which a choice of it leaves untranslated;
// else the language's own ("de" under an English locale: "28.12.26 23:58:33").
QLocale DateLocale(const QString& languageCode, const QLocale& user = QLocale());

}  // namespace veltrum::mainwindow::formatting
