// The validating edit's display formats, the characters each accepts and the number
// texts it shows, as pure functions of the format and the locale. The edit (VlValidateEdit)
// holds the state; everything here can be tested without a widget.
#pragma once

#include <QChar>
#include <QLocale>
#include <QString>
#include <cstdint>
#include <functional>

namespace veltrum::components {

enum class TVlValidateEditDisplayFormat : std::uint8_t {
  dfAlphabetic,
  dfAlphaNumeric,
  dfBinary,
  dfCheckChars,
  dfCurrency,
  dfCustom,
  dfFloat,
  dfFloatGeneral,
  dfHex,
  dfInteger,
  dfNonCheckChars,
  dfNone,
  dfOctal,
  dfPercent,
  dfScientific,
  dfYear,
  dfDecimal,
  dfIdentifier,
  dfFloatFixed,
  dfBcd
};
using enum TVlValidateEditDisplayFormat;

bool IsTextFormat(TVlValidateEditDisplayFormat format);
bool IsNumericFormat(TVlValidateEditDisplayFormat format);
// 2, 8 or 16 for the base formats, 0 otherwise.
int FormatBase(TVlValidateEditDisplayFormat format);
// The formats whose DecimalPlaces count.
bool UsesDecimalPlaces(TVlValidateEditDisplayFormat format);
// The formats that hold a decimal number: digits, one decimal separator and a sign
// (currency, float, general, percent, decimal, fixed, BCD).
bool IsFloatFormat(TVlValidateEditDisplayFormat format);

// The check characters for a format; `current` stays for the formats that keep theirs.
QString CheckCharsFor(TVlValidateEditDisplayFormat format, QChar decimalSeparator, const QString& current,
                      bool loading);

using TCustomCharCheck = std::function<bool(QChar key, const QString& text, int position)>;

// Everything IsValidChar looks at besides the text and the key.
struct TCharRules {
  TVlValidateEditDisplayFormat format = dfInteger;
  QString checkChars;
  QChar decimalSeparator = QLatin1Char('.');
  int negCurrFormat = 1;
  bool hasSelection = false;
  // The keypad's decimal key is held and ForceDecimalSeparatorInput is set.
  bool keypadDecimalForced = false;
  TCustomCharCheck customValidate;
};

// May `key` stand at 1-based `position` of a text whose other characters are `text`?
// The key may change ("(" to "-" in currency, the keypad separator).
bool IsValidCharFor(const TCharRules& rules, const QString& text, QChar& key, int position);
// The characters of the text that IsValidCharFor accepts, each checked against the
// characters before it, in the form it leaves them.
QString MakeValidFor(const TCharRules& rules, const QString& text);

// Number texts of the locale: "%.*n" (group separators), "%.*m" (currency), "%.*g"
// (general, significant digits, 0 meaning 15), "%.*e" (exponent, 0 meaning 15 digits),
// "%.*f" (fixed), and the shortest text of up to 15 significant digits.
QString FormatNumberText(double value, int decimals, const QLocale& locale);
QString FormatCurrencyText(double value, int decimals, const QLocale& locale);
QString FormatGeneralText(double value, int digits, const QLocale& locale);
QString FormatExponentText(double value, int digits, const QLocale& locale);
QString FormatFixedText(double value, int decimals, const QLocale& locale);
QString ShortestFloatText(double value, const QLocale& locale);

}  // namespace veltrum::components
