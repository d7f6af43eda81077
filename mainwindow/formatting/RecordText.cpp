#include "mainwindow/formatting/RecordText.h"

#include <QDateTime>

#include <cmath>
#include <optional>

#include "platform/pure/DayCount.h"
#include "storage/utils/DayCountDateTime.h"

namespace veltrum::mainwindow::formatting {
namespace {

// The locale's long time without the zone: the views show local wall time.
QString LongTimeWithoutZone(const QLocale& locale) {
  const QString format = locale.timeFormat(QLocale::LongFormat);
  QString result;
  bool quoted = false;
  for (const QChar c : format) {
    if (c == u'\'') quoted = !quoted;
    if (!quoted && c == u't') continue;
    result += c;
  }
  return result.trimmed();
}

}  // namespace

QString AttribToStr(std::uint32_t attributes) {
  struct Letter {
    std::uint32_t bit;
    char16_t letter;
  };
  static constexpr Letter kLetters[] = {{0x1, u'R'}, {0x2, u'H'}, {0x4, u'S'},
                                        {0x20, u'A'}, {0x40, u'D'}, {0x800, u'C'}};
  QString text;
  for (const Letter& l : kLetters) {
    if ((attributes & l.bit) != 0) text += QChar(l.letter);
  }
  return text;
}

double UTCToLocalDateTime(double utc) {
  const std::optional<QDateTime> moment = storage::DayCountToDateTime(utc, Qt::UTC);
  if (!moment || !moment->isValid()) return 0;
  const QDateTime local = moment->toLocalTime();
  if (!local.isValid() || !local.date().isValid()) return 0;
  const double result = storage::DateTimeToDayCount(local);
  return platform::HasCalendarForm(result) ? result : 0;
}

QString FormatRecordDate(double utc, const QLocale& locale) {
  const double local = UTCToLocalDateTime(utc);
  // Day 0 is no date, also west of UTC, where it is 1899-12-29 in local time.
  if (utc == 0 || std::trunc(local) == 0) return {};
  const std::optional<QDateTime> moment = storage::DayCountToDateTime(local, Qt::UTC);
  if (!moment) return {};
  return locale.toString(moment->date(), QLocale::ShortFormat) + u' ' +
         locale.toString(moment->time(), LongTimeWithoutZone(locale));
}

QLocale DateLocale(const QString& languageCode, const QLocale& user) {
  const QLocale language(languageCode);
  const QLocale::Language spoken = language.language();
  if (spoken == QLocale::C || spoken == QLocale::English || spoken == user.language()) return user;
  return language;
}

}  // namespace veltrum::mainwindow::formatting
