#include "components/ValidateEditRules.h"

#include <cmath>

namespace veltrum::components {

bool IsTextFormat(TVlValidateEditDisplayFormat format) {
  switch (format) {
    case dfAlphabetic:
    case dfAlphaNumeric:
    case dfCheckChars:
    case dfCustom:
    case dfNonCheckChars:
    case dfNone:
    case dfIdentifier:
      return true;
    default:
      return false;
  }
}

bool IsNumericFormat(TVlValidateEditDisplayFormat format) { return !IsTextFormat(format); }

int FormatBase(TVlValidateEditDisplayFormat format) {
  switch (format) {
    case dfBinary:
      return 2;
    case dfOctal:
      return 8;
    case dfHex:
      return 16;
    default:
      return 0;
  }
}

bool UsesDecimalPlaces(TVlValidateEditDisplayFormat format) {
  switch (format) {
    case dfCurrency:
    case dfFloat:
    case dfFloatGeneral:
    case dfPercent:
    case dfScientific:
    case dfFloatFixed:
    case dfBcd:
      return true;
    default:
      return false;
  }
}

bool IsFloatFormat(TVlValidateEditDisplayFormat format) {
  switch (format) {
    case dfCurrency:
    case dfFloat:
    case dfFloatGeneral:
    case dfPercent:
    case dfDecimal:
    case dfFloatFixed:
    case dfBcd:
      return true;
    default:
      return false;
  }
}

QString CheckCharsFor(TVlValidateEditDisplayFormat format, QChar decimalSeparator, const QString& current,
                      bool loading) {
  static const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  static const QString kDigits = QStringLiteral("0123456789");
  if (IsFloatFormat(format)) return kDigits + decimalSeparator;
  switch (format) {
    case dfAlphabetic:
      return kLetters;
    case dfAlphaNumeric:
      return kLetters + kDigits;
    case dfIdentifier:
      return kLetters + kDigits + QLatin1Char('_');
    case dfBinary:
      return QStringLiteral("01");
    case dfOctal:
      return QStringLiteral("01234567");
    case dfHex:
      return QStringLiteral("0123456789ABCDEFabcdef");
    case dfInteger:
    case dfYear:
      return kDigits;
    case dfScientific:
      return kDigits + QStringLiteral("Ee") + decimalSeparator;
    case dfCustom:
      return {};
    case dfNone:
      return loading ? current : QString();
    case dfCheckChars:
    case dfNonCheckChars:
    default:  // the float formats, answered above
      return current;
  }
}

namespace {

bool SignAllowed(const TCharRules& rules, const QString& text, QChar sign, int position, int required) {
  return position == required && (!text.contains(sign) || rules.hasSelection);
}

// Where the locale's negative currency format puts its sign, and which sign it is.
struct CurrencySign {
  int position;
  QChar text;
};

CurrencySign NegativeCurrencySign(int format, const QString& text) {
  const int length = static_cast<int>(text.size());
  switch (format) {
    case 0:
    case 4:
    case 14:
    case 15:
      return {1, QLatin1Char('(')};
    case 1:
    case 5:
    case 8:
    case 9:
      return {1, QLatin1Char('-')};
    case 2:
      return {2, QLatin1Char('-')};
    case 6:
      return {length - 1, QLatin1Char('-')};
    case 12:
      return {3, QLatin1Char('-')};
    case 13:
      return {length - 2, QLatin1Char('-')};
    case 3:
    case 7:
    case 10:
    case 11:
      return {length, QLatin1Char('-')};
    default:
      return {1, QLatin1Char('-')};
  }
}

bool IsCurrencyChar(const TCharRules& rules, const QString& text, QChar& key, int position) {
  const CurrencySign sign = NegativeCurrencySign(rules.negCurrFormat, text);
  const bool parenthesised = sign.text == QLatin1Char('(');
  if (key == QLatin1Char('(') && position == 1 && parenthesised) key = QLatin1Char('-');
  if (rules.checkChars.contains(key)) return key != rules.decimalSeparator || !text.contains(rules.decimalSeparator);
  if (key == QLatin1Char('+')) return SignAllowed(rules, text, key, position, 1);
  if (key == QLatin1Char('-')) return position == sign.position && (!text.contains(sign.text) || rules.hasSelection);
  return false;
}

bool IsScientificChar(const TCharRules& rules, const QString& text, QChar key, int position) {
  if (!rules.checkChars.contains(key) && key != QLatin1Char('+') && key != QLatin1Char('-')) return false;
  const qsizetype e = text.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive) + 1;  // 1-based, 0 when none
  if (key == rules.decimalSeparator) {
    if (e == 0) return !text.contains(rules.decimalSeparator);
    return position <= e && !text.left(e - 1).contains(rules.decimalSeparator);
  }
  if (key == QLatin1Char('e') || key == QLatin1Char('E')) return e == 0 && position > 1;
  if (key == QLatin1Char('+') || key == QLatin1Char('-')) return position == 1 || position == e + 1;
  return true;
}

}  // namespace

bool IsValidCharFor(const TCharRules& rules, const QString& text, QChar& key, int position) {
  if (rules.keypadDecimalForced) key = rules.decimalSeparator;
  const bool inCheckChars = rules.checkChars.contains(key);
  if (IsFloatFormat(rules.format) && rules.format != dfCurrency) {
    if (inCheckChars) return key != rules.decimalSeparator || !text.contains(rules.decimalSeparator);
    return (key == QLatin1Char('+') || key == QLatin1Char('-')) && SignAllowed(rules, text, key, position, 1);
  }
  switch (rules.format) {
    case dfAlphabetic:
      return key.isLetter();
    case dfAlphaNumeric:
      return key.isLetterOrNumber();
    case dfBinary:
    case dfCheckChars:
    case dfHex:
    case dfOctal:
    case dfYear:
      return inCheckChars;
    case dfNonCheckChars:
      return !inCheckChars;
    case dfNone:
      return true;
    case dfCustom:
      return !rules.customValidate || rules.customValidate(key, text, position);
    case dfIdentifier:
      return position == 1 ? key == QLatin1Char('_') || key.isLetter() : inCheckChars;
    case dfInteger:
      return inCheckChars ||
             ((key == QLatin1Char('+') || key == QLatin1Char('-')) && SignAllowed(rules, text, key, position, 1));
    case dfCurrency:
      return IsCurrencyChar(rules, text, key, position);
    case dfScientific:
      return IsScientificChar(rules, text, key, position);
    default:  // the other float formats, answered above
      return false;
  }
}

QString MakeValidFor(const TCharRules& rules, const QString& text) {
  QString result;
  for (qsizetype i = 0; i < text.size(); ++i) {
    QChar key = text[i];
    if (IsValidCharFor(rules, text.left(i), key, static_cast<int>(i) + 1)) result += key;
  }
  return result;
}

QString FormatNumberText(double value, int decimals, const QLocale& locale) {
  QLocale grouped = locale;
  grouped.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
  return grouped.toString(value, 'f', decimals);
}

QString FormatCurrencyText(double value, int decimals, const QLocale& locale) {
  return locale.toCurrencyString(value, locale.currencySymbol(), decimals);
}

namespace {
QLocale Ungrouped(const QLocale& locale) {
  QLocale plain = locale;
  plain.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  return plain;
}
}  // namespace

QString FormatGeneralText(double value, int digits, const QLocale& locale) {
  return Ungrouped(locale).toString(value, 'g', digits == 0 ? 15 : digits);
}

QString FormatExponentText(double value, int digits, const QLocale& locale) {
  // d.dddE+ddd: `digits` significant digits and at least three exponent digits.
  const int precision = (digits == 0 ? 15 : digits) - 1;
  QString text = QString::number(value, 'E', precision);
  const qsizetype e = text.indexOf(QLatin1Char('E'));
  QString exponent = text.mid(e + 2);
  while (exponent.size() < 3) exponent.prepend(QLatin1Char('0'));
  QString mantissa = text.left(e);
  mantissa.replace(QLatin1Char('.'), locale.decimalPoint());
  return mantissa + QLatin1Char('E') + text[e + 1] + exponent;
}

QString FormatFixedText(double value, int decimals, const QLocale& locale) {
  return Ungrouped(locale).toString(value, 'f', decimals);
}

QString ShortestFloatText(double value, const QLocale& locale) { return Ungrouped(locale).toString(value, 'g', 15); }

}  // namespace veltrum::components
