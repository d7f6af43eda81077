#include "mainwindow/formatting/RecordText.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <optional>

#include "platform/DayCount.h"

namespace veltrum::mainwindow::formatting {
namespace {

constexpr qint64 kMsPerDay = 86'400'000;

QDate DayZero() { return QDate(1899, 12, 30); }

// The whole part counts days from day zero; the fraction is the time of day, also for
// dates before day zero (-1.25 is 1899-12-29 06:00).
std::optional<QDateTime> DayCountToDateTime(double days, const QTimeZone& zone) {
  if (!platform::HasCalendarForm(days)) return std::nullopt;
  const double whole = std::trunc(days);
  qint64 ms = std::llround(std::fabs(days - whole) * static_cast<double>(kMsPerDay));
  if (ms >= kMsPerDay) ms = kMsPerDay - 1;
  const QDate date = DayZero().addDays(static_cast<qint64>(whole));
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)), zone);
}

double DateTimeToDayCount(const QDateTime& moment) {
  const auto days = static_cast<double>(DayZero().daysTo(moment.date()));
  const double time = moment.time().msecsSinceStartOfDay() / static_cast<double>(kMsPerDay);
  return days >= 0 ? days + time : days - time;
}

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
  const std::optional<QDateTime> moment = DayCountToDateTime(utc, QTimeZone::utc());
  if (!moment || !moment->isValid()) return 0;
  const QDateTime local = moment->toLocalTime();
  if (!local.isValid() || !local.date().isValid()) return 0;
  const double result = DateTimeToDayCount(local);
  return platform::HasCalendarForm(result) ? result : 0;
}

QString FormatRecordDate(double utc, const QLocale& locale) {
  const double local = UTCToLocalDateTime(utc);
  if (std::trunc(local) == 0) return {};
  const std::optional<QDateTime> moment = DayCountToDateTime(local, QTimeZone::utc());
  if (!moment) return {};
  return locale.toString(moment->date(), QLocale::ShortFormat) + u' ' +
         locale.toString(moment->time(), LongTimeWithoutZone(locale));
}

bool IsValidExtLength(QStringView extension) { return !extension.isEmpty() && extension.size() < 16; }

}  // namespace veltrum::mainwindow::formatting
