#include "mainwindow/formatting/SizeFormat.h"

#include "localisation/TextCatalog.h"

namespace veltrum::mainwindow::formatting {
namespace {

constexpr std::uint64_t kKB = 1024;
constexpr std::uint64_t kMB = kKB * 1024;
constexpr std::uint64_t kGB = kMB * 1024;
constexpr std::uint64_t kTB = kGB * 1024;

// The runtime's "%1.Nn": grouped thousands, N decimals, the locale's separators. The
// locale's own option may omit grouping; the views always group.
QString GroupedNumber(double value, int decimals, const QLocale& locale) {
  QLocale grouped = locale;
  grouped.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
  return grouped.toString(value, 'f', decimals);
}

QString InUnit(std::uint64_t bytes, std::uint64_t unit, const char* unitName, const TSizeFormat& format,
               const QLocale& locale) {
  // Unsigned to double: a count with the top bit set stays positive.
  const double value = static_cast<double>(bytes) / static_cast<double>(unit);
  return GroupedNumber(value, format.TreeDecimals, locale) + u' ' + l10n::Translate(QString::fromLatin1(unitName));
}

}  // namespace

int TreeDecimalsFromSetting(int stored) { return stored >= 0 && stored <= 4 ? stored : 1; }

QString FormatSize(std::uint64_t bytes, const TSizeFormat& format, const QLocale& locale) {
  using l10n::TranslatedLater;
  const bool dynamic = format.Unit == TDisplayUnit::Dynamic;
  if ((dynamic && bytes >= kTB) || format.Unit == TDisplayUnit::TB)
    return InUnit(bytes, kTB, TranslatedLater("TB"), format, locale);
  if ((dynamic && bytes >= kGB) || format.Unit == TDisplayUnit::GB)
    return InUnit(bytes, kGB, TranslatedLater("GB"), format, locale);
  if ((dynamic && bytes >= kMB) || format.Unit == TDisplayUnit::MB)
    return InUnit(bytes, kMB, TranslatedLater("MB"), format, locale);
  if ((dynamic && bytes >= kKB) || format.Unit == TDisplayUnit::KB)
    return InUnit(bytes, kKB, TranslatedLater("KB"), format, locale);
  if (bytes == 0) return QStringLiteral("0");
  const QString number = GroupedNumber(static_cast<double>(bytes), 0, locale);
  return dynamic ? number + u' ' + l10n::Translate(QStringLiteral("bytes")) : number;
}

QString AsLowerBound(const QString& figure, bool lowerBound) {
  return lowerBound ? LowerBoundMark() + u' ' + figure : figure;
}

QString FormatTotalSize(std::uint64_t bytes, bool lowerBound, const TSizeFormat& format, const QLocale& locale) {
  return AsLowerBound(FormatSize(bytes, format, locale), lowerBound);
}

QString LowerBoundMark() { return QStringLiteral("\u2265"); }

QString FormatCount(double count, const QLocale& locale) { return GroupedNumber(count, 0, locale); }

QString FormatPercent(float percent, const QLocale& locale) {
  // "%1.1f" has the locale's decimal point but no grouping.
  QLocale plain = locale;
  plain.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  return plain.toString(static_cast<double>(percent), 'f', 1) + QStringLiteral(" %");
}

}  // namespace veltrum::mainwindow::formatting
