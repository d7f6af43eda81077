#include "storage/utils/VlVcUtils.h"

#include <QCoreApplication>
#include <QLocale>
#include <QString>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>

#include "storage/utils/VcBase.h"
#include "storage/utils/VcStringBuilder.h"
#include "storage/utils/VcStrings.h"

namespace veltrum::storage {
namespace {

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// A pair of hexadecimal digits as one byte; -1 when either is not a digit.
int HexPair(char16_t high, char16_t low) {
  const int h = HexDigit(high);
  const int l = HexDigit(low);
  return h < 0 || l < 0 ? -1 : h * 16 + l;
}

char16_t LocaleChar(const QString& text) {
  return text.size() == 1 ? text.at(0).unicode() : u'.';
}

// Reads [sign]digits[.digits][(E|e)[sign]digits] with "." as the separator; the whole
// text must be used.
bool ParseFloat(const std::string& text, double& value) {
  std::string_view rest(text);
  std::string unsignedText;
  bool negative = false;
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  if (rest.empty() || rest.front() == '+' || rest.front() == '-') return false;
  double parsed = 0;
  const auto result = std::from_chars(rest.data(), rest.data() + rest.size(), parsed,
                                      std::chars_format::general);
  if (result.ec != std::errc() || result.ptr != rest.data() + rest.size()) return false;
  if (!std::isfinite(parsed)) return false;
  value = negative ? -parsed : parsed;
  return true;
}

}  // namespace

TSysCharSet CharSet(std::u16string_view Members) {
  TSysCharSet set;
  for (const char16_t c : Members)
    if (c < 256) set.set(c);
  return set;
}

bool IsIntegerVariant(const QVariant& Value) {
  switch (Value.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::SChar:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
      return true;
    default:
      return false;
  }
}

std::u16string BytesToHexText(std::span<const std::uint8_t> Buffer) {
  static constexpr char16_t digits[] = u"0123456789ABCDEF";
  std::u16string text;
  text.reserve(Buffer.size() * 2);
  for (const std::uint8_t byte : Buffer) {
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}

int HexTextToBytes(std::u16string_view Text, std::span<std::uint8_t> Buffer) {
  std::u16string text(Text);
  if (text.size() % 2 != 0) text.insert(text.begin(), u'0');
  const std::size_t count = std::min(Buffer.size(), text.size() / 2);
  for (std::size_t i = 0; i < count; ++i) {
    const int byte = HexPair(text[2 * i], text[2 * i + 1]);
    if (byte < 0)
      throw NotAnInteger(std::u16string_view(text).substr(2 * i, 2));
    Buffer[i] = static_cast<std::uint8_t>(byte);
  }
  return static_cast<int>(count);
}

std::u16string RepeatChar(int Count, char16_t C) {
  return Count <= 0 ? std::u16string() : std::u16string(static_cast<std::size_t>(Count), C);
}

std::u16string CharFill(char16_t C, int Count) { return RepeatChar(Count, C); }

std::u16string PadLeftWith(char16_t C, std::u16string_view Text, int Width) {
  const auto length = static_cast<int>(Text.size());
  return RepeatChar(Width - length, C) + std::u16string(Text);
}

int NthWordPosition(int N, std::u16string_view Text, const TSysCharSet& Delimiters) {
  std::size_t i = 0;
  int count = 0;
  while (i < Text.size() && N > 0) {
    while (i < Text.size() && InCharSet(Delimiters, Text[i])) ++i;
    if (i >= Text.size()) break;
    if (++count == N) return static_cast<int>(i) + 1;
    while (i < Text.size() && !InCharSet(Delimiters, Text[i])) ++i;
  }
  return 0;
}

std::u16string ExtractNthWord(int N, std::u16string_view Text, const TSysCharSet& Delimiters) {
  const int position = NthWordPosition(N, Text, Delimiters);
  if (position == 0) return {};
  std::size_t end = static_cast<std::size_t>(position) - 1;
  while (end < Text.size() && !InCharSet(Delimiters, Text[end])) ++end;
  return std::u16string(Text.substr(static_cast<std::size_t>(position) - 1,
                                    end - static_cast<std::size_t>(position) + 1));
}

std::u16string IntToBase(std::uint64_t Value, int Width, int Base) {
  std::u16string digits;
  if (Value == 0) digits = u"0";
  const auto base = static_cast<std::uint64_t>(Base);
  while (Value != 0) {
    const auto digit = static_cast<char16_t>(Value % base);
    digits.insert(digits.begin(), digit <= 9 ? u'0' + digit : u'A' + (digit - 10));
    Value /= base;
  }
  return PadLeftWith(u'0', digits, Width);
}

std::int64_t BaseToInt(std::u16string_view Text, int Base) {
  const std::u16string upper = StrUpper(Text);
  std::uint64_t result = 0;  // unsigned, so that overflow wraps as designed
  std::uint64_t weight = 1;
  for (auto it = upper.rbegin(); it != upper.rend(); ++it) {
    const std::int64_t digit = *it <= 64 ? *it - 48 : *it - 55;
    result += static_cast<std::uint64_t>(digit) * weight;
    weight *= static_cast<std::uint64_t>(Base);
  }
  return static_cast<std::int64_t>(result);
}

std::string XorString(std::string_view Key, std::string_view Source) {
  std::string result(Source);
  if (Key.empty()) return result;
  for (std::size_t i = 0; i < result.size(); ++i)
    result[i] = static_cast<char>(result[i] ^ Key[i % Key.size()]);
  return result;
}

std::u16string XorDecodeHex(std::u16string_view Key, std::u16string_view Source) {
  std::u16string result;
  result.reserve(Source.size() / 2);
  for (std::size_t i = 0; i + 1 < Source.size(); i += 2) {
    const int pair = HexPair(Source[i], Source[i + 1]);
    unsigned value = pair < 0 ? 32u : static_cast<unsigned>(pair);
    const std::size_t index = i / 2;
    if (!Key.empty()) value = (Key[index % Key.size()] & 0xFFu) ^ value;
    result += static_cast<char16_t>(value);
  }
  return result;
}

std::u16string XorEncodeHexUTF8(std::u16string_view Key, std::u16string_view Source) {
  static constexpr char16_t digits[] = u"0123456789abcdef";
  // The lossless codec: a unit that stands for a byte that is no UTF-8 is that byte again.
  const std::string key = ToUtf8(Key);
  const std::string source = ToUtf8(Source);
  std::u16string result;
  result.reserve(source.size() * 2);
  for (std::size_t i = 0; i < source.size(); ++i) {
    auto byte = static_cast<std::uint8_t>(source[i]);
    if (!key.empty()) byte ^= static_cast<std::uint8_t>(key[i % key.size()]);
    result += digits[byte >> 4];
    result += digits[byte & 15];
  }
  return result;
}

std::u16string XorDecodeHexUTF8(std::u16string_view Key, std::u16string_view Source) {
  const std::string key = ToUtf8(Key);
  std::string bytes;
  bytes.reserve(Source.size() / 2);
  for (std::size_t i = 0; i + 1 < Source.size(); i += 2) {
    const int pair = HexPair(Source[i], Source[i + 1]);
    auto byte = static_cast<std::uint8_t>(pair < 0 ? 32 : pair);
    if (!key.empty()) byte ^= static_cast<std::uint8_t>(key[(i / 2) % key.size()]);
    bytes += static_cast<char>(byte);
  }
  return FromUtf8(bytes);
}

TCurrency StrToCurrDefFiltered(std::u16string_view Text, TCurrency Default) {
  if (Text.empty()) return Default;
  const char16_t separator = GetDecimalSeparator();
  TVcStringBuilder kept(static_cast<std::int64_t>(Text.size()), TVcStringBuilder::DefaultMaxCapacity);
  for (const char16_t c : Text)
    if (c == u'+' || c == u'-' || (c >= u'0' && c <= u'9') || c == separator) kept.Append(c);
  const std::u16string text = kept.ToString();

  // [sign] digits [separator digits]: the amount in ten-thousandths, the fifth and
  // later places rounded half to even.
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  std::uint64_t units = 0;
  bool anyDigit = false;
  constexpr std::uint64_t kLimit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  auto addDigit = [&](char16_t c) {
    units = units * 10 + static_cast<std::uint64_t>(c - u'0');
    return units <= kLimit;
  };
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    anyDigit = true;
    if (units > kLimit / 10 || !addDigit(text[i])) return Default;
  }
  int places = 0;
  bool roundUp = false;
  if (i < text.size() && text[i] == separator) {
    ++i;
    std::u16string rest;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
      anyDigit = true;
      if (places < 4) {
        if (units > kLimit / 10 || !addDigit(text[i])) return Default;
        ++places;
      } else {
        rest += text[i];
      }
    }
    if (!rest.empty()) {
      const bool aboveHalf = rest[0] > u'5' || (rest[0] == u'5' && rest.find_first_not_of(u'0', 1) != std::u16string::npos);
      const bool exactlyHalf = rest[0] == u'5' && !aboveHalf;
      roundUp = aboveHalf || (exactlyHalf && units % 10 % 2 == 1);
    }
  }
  if (!anyDigit || i != text.size()) return Default;
  for (; places < 4; ++places) {
    if (units > kLimit / 10) return Default;
    units *= 10;
  }
  if (roundUp && ++units > kLimit) return Default;
  const auto amount = static_cast<std::int64_t>(units);
  return negative ? -amount : amount;
}

bool TryTextToFloatFiltered(std::u16string_view Text, char16_t DecimalChar, double& Value) {
  return TryTextToFloatFiltered(Text, DecimalChar, Value, QLocale::system());
}

bool TryTextToFloatFiltered(std::u16string_view Text, char16_t DecimalChar, double& Value,
                            const QLocale& UserLocale) {
  if (Text.empty()) return false;
  char16_t separator = DecimalChar == u' ' ? LocaleChar(UserLocale.decimalPoint()) : DecimalChar;
  if (Text.find(u'.') != std::u16string_view::npos && Text.find(separator) == std::u16string_view::npos)
    separator = u'.';
  TVcStringBuilder kept(static_cast<std::int64_t>(Text.size()), TVcStringBuilder::DefaultMaxCapacity);
  for (const char16_t c : Text)
    if (c == u'+' || c == u'-' || (c >= u'0' && c <= u'9') || c == u'E' || c == u'e' || c == separator)
      kept.Append(c);
  if (kept.Length() == 0) return false;
  if (kept.Chars(kept.Length() - 1) == u'-') kept.Append(u'0');
  if (kept.Chars(kept.Length() - 1) == separator) kept.Append(u'0');
  // Only the kept characters remain, so the thousands separator can play no part.
  std::string text;
  for (const char16_t c : kept.ToString())
    text += c == separator ? '.' : static_cast<char>(c);
  return ParseFloat(text, Value);
}

double StrToFloatDefFiltered(std::u16string_view Text, double Default, char16_t DecimalChar) {
  double value = 0;
  return TryTextToFloatFiltered(Text, DecimalChar, value) ? value : Default;
}

int MakeYear4Digit(int Year, int Pivot) {
  if (Pivot < 0) throw Exception("VlVcUtils.MakeYear4Digit: Pivot < 0");
  if (Year == 100) Year = 0;
  if (Pivot == 100) Pivot = 0;
  if (Pivot < 100) Pivot += 1900;
  if (Year >= 0 && Year <= 99) {
    Year += Pivot / 100 * 100;
    if (Year < Pivot) Year += 100;
  }
  return Year;
}

bool CheckOSResult(bool Value) {
  if (!Value) throw EOSError(errno);
  return Value;
}

bool SendMessageWithPointer(QObject* Window, QEvent* Message) {
  return Window && Message && QCoreApplication::sendEvent(Window, Message);
}

}  // namespace veltrum::storage
