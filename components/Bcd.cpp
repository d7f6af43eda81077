#include "components/Bcd.h"

#include <algorithm>
#include <cmath>

namespace veltrum::components {

namespace {

constexpr int kMaxDigits = 64;

// Drops leading zeros of the integer part and trailing zeros of the fraction.
void Normalise(QString& digits, int& scale) {
  while (scale > 0 && digits.endsWith(QLatin1Char('0'))) {
    digits.chop(1);
    --scale;
  }
  while (digits.size() > scale + 1 && digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
  if (digits.isEmpty()) digits = QStringLiteral("0");
}

}  // namespace

std::optional<TBcd> TBcd::FromText(const QString& text, QChar decimalSeparator) {
  const QString trimmed = text.trimmed();
  TBcd result;
  qsizetype i = 0;
  if (i < trimmed.size() && (trimmed[i] == QLatin1Char('-') || trimmed[i] == QLatin1Char('+')))
    result.FNegative = trimmed[i++] == QLatin1Char('-');
  QString digits;
  int scale = 0;
  bool separator = false;
  for (; i < trimmed.size(); ++i) {
    const QChar c = trimmed[i];
    if (c.isDigit() && c.unicode() < 128) {
      digits += c;
      if (separator) ++scale;
    } else if (c == decimalSeparator && !separator) {
      separator = true;
    } else {
      return std::nullopt;
    }
  }
  if (digits.isEmpty() || digits.size() > kMaxDigits) return std::nullopt;
  Normalise(digits, scale);
  result.FDigits = digits;
  result.FScale = scale;
  if (result.IsZero()) result.FNegative = false;
  return result;
}

TBcd TBcd::FromInt64(std::int64_t value) { return *FromText(QString::number(value), QLatin1Char('.')); }

TBcd TBcd::FromDouble(double value) {
  if (!std::isfinite(value)) return {};
  // 15 significant digits: as many decimals as the integer part leaves.
  const int integerDigits = static_cast<int>(std::log10(std::fabs(value) + 1)) + 1;
  const int decimals = std::clamp(15 - integerDigits, 0, 15);
  return FromText(QString::number(value, 'f', decimals), QLatin1Char('.')).value_or(TBcd());
}

TBcd TBcd::FromCurrency(std::int64_t amount) {
  TBcd result = FromInt64(amount);
  QString digits = result.FDigits;
  int scale = 4;
  while (digits.size() <= scale) digits.prepend(QLatin1Char('0'));
  Normalise(digits, scale);
  result.FDigits = digits;
  result.FScale = scale;
  return result;
}

bool TBcd::IsZero() const { return FDigits == QLatin1String("0"); }

bool TBcd::HasFraction() const { return FScale > 0; }

QString TBcd::ToPlainText() const {
  QString text = FDigits;
  if (FScale > 0) text.insert(text.size() - FScale, QLatin1Char('.'));
  if (FNegative) text.prepend(QLatin1Char('-'));
  return text;
}

double TBcd::ToDouble() const { return ToPlainText().toDouble(); }

bool TBcd::ToInt64(std::int64_t& value) const {
  QString whole = FDigits.left(FDigits.size() - FScale);
  if (whole.isEmpty()) whole = QStringLiteral("0");
  bool ok = false;
  value = (FNegative ? QLatin1Char('-') + whole : whole).toLongLong(&ok);
  return ok;
}

QString TBcd::Format(int decimals, const QLocale& locale) const {
  // Round to `decimals` places on the digit string itself.
  QString digits = FDigits;
  int scale = FScale;
  if (scale > decimals) {
    const bool up = digits[digits.size() - (scale - decimals)].unicode() >= '5';
    digits.chop(scale - decimals);
    scale = decimals;
    for (qsizetype i = digits.size() - 1; up; --i) {
      if (i < 0) {
        digits.prepend(QLatin1Char('1'));
        break;
      }
      if (digits[i] == QLatin1Char('9')) {
        digits[i] = QLatin1Char('0');
      } else {
        digits[i] = QChar(digits[i].unicode() + 1);
        break;
      }
    }
  }
  while (scale < decimals) {
    digits += QLatin1Char('0');
    ++scale;
  }
  while (digits.size() <= scale) digits.prepend(QLatin1Char('0'));
  QString whole = digits.left(digits.size() - scale);
  const QString fraction = digits.right(scale);
  const QString group = locale.groupSeparator();
  for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, group);
  QString text = whole;
  if (decimals > 0) text += locale.decimalPoint() + fraction;
  const bool zero = digits.count(QLatin1Char('0')) == digits.size();
  if (FNegative && !zero) text.prepend(locale.negativeSign());
  return text;
}

}  // namespace veltrum::components
