// TBcd: a decimal number of up to 64 digits with a scale, for the validating edit's
// decimal format. Text in and out uses a given decimal separator; arithmetic beyond
// conversion is not needed.
#pragma once

#include <QLocale>
#include <QMetaType>
#include <QString>
#include <cstdint>
#include <optional>

namespace veltrum::components {

class TBcd {
 public:
  TBcd() = default;  // zero
  // [sign] digits [separator digits]; nullopt for anything else or more than 64 digits.
  static std::optional<TBcd> FromText(const QString& text, QChar decimalSeparator);
  static TBcd FromInt64(std::int64_t value);
  // Up to 15 significant digits, as a double holds them.
  static TBcd FromDouble(double value);
  // The currency amount (ten-thousandths) with 4 decimals.
  static TBcd FromCurrency(std::int64_t amount);

  bool IsZero() const;
  bool HasFraction() const;
  double ToDouble() const;
  // The integer part, towards zero; false when it does not fit 64 bits.
  bool ToInt64(std::int64_t& value) const;
  // Plain text with "." as separator: "-12.5".
  QString ToPlainText() const;
  // The locale's number format: group separators, exactly `decimals` decimals (halves
  // rounded away from zero).
  QString Format(int decimals, const QLocale& locale) const;
  bool operator==(const TBcd&) const = default;

 private:
  bool FNegative = false;
  QString FDigits = QStringLiteral("0");  // no leading zeros except a single 0
  int FScale = 0;                         // digits after the decimal point
};

}  // namespace veltrum::components

Q_DECLARE_METATYPE(veltrum::components::TBcd)
