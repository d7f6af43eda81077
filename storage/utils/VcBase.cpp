#include "storage/utils/VcBase.h"

#include <QLocale>
#include <QString>
#include <atomic>
#include <cstring>
#include <limits>

#include "platform/Process.h"
#include "storage/utils/VcStrings.h"

namespace veltrum::storage {

void MoveChar(std::u16string_view Source, std::size_t FromIndex, std::u16string& Dest,
              std::size_t ToIndex, std::size_t Count) {
  if (FromIndex >= Source.size() || ToIndex >= Dest.size()) return;
  Count = std::min({Count, Source.size() - FromIndex, Dest.size() - ToIndex});
  // Source may view Dest itself, so move rather than copy.
  std::memmove(Dest.data() + ToIndex, Source.data() + FromIndex, Count * sizeof(char16_t));
}

void SetBitInArray(std::span<std::uint8_t> Bits, std::size_t Index) {
  if (Index / 8 < Bits.size()) Bits[Index / 8] |= static_cast<std::uint8_t>(1u << (Index % 8));
}

bool TestBitInArray(std::span<const std::uint8_t> Bits, std::size_t Index) {
  return Index / 8 < Bits.size() && (Bits[Index / 8] & (1u << (Index % 8))) != 0;
}

void ResetMemory(void* Buffer, std::ptrdiff_t Size) {
  if (Buffer != nullptr && Size > 0) std::memset(Buffer, 0, static_cast<std::size_t>(Size));
}

bool TryStrToInt64(std::u16string_view Text, std::int64_t& Value) {
  std::size_t i = 0;
  while (i < Text.size() && Text[i] == u' ') ++i;
  bool negative = false;
  if (i < Text.size() && (Text[i] == u'-' || Text[i] == u'+')) negative = Text[i++] == u'-';
  unsigned base = 10;
  if (i < Text.size() && Text[i] == u'$') {
    base = 16;
    ++i;
  } else if (i + 1 < Text.size() && Text[i] == u'0' && (Text[i + 1] == u'x' || Text[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }
  if (i == Text.size()) return false;
  // Accumulate the magnitude; the negative range reaches one further.
  const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
  std::uint64_t magnitude = 0;
  for (; i < Text.size(); ++i) {
    const char16_t c = Text[i];
    unsigned digit;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    else return false;
    if (magnitude > (limit - digit) / base) return false;
    magnitude = magnitude * base + digit;
  }
  Value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  return true;
}

bool TryStrToUInt32(std::u16string_view Text, std::uint32_t& Value) {
  std::int64_t number = 0;
  if (!TryStrToInt64(Text, number) || number < 0 || number > 0xFFFFFFFFll) return false;
  Value = static_cast<std::uint32_t>(number);
  return true;
}

std::uint32_t StrToUInt32Def(std::u16string_view Text, std::uint32_t Default) {
  std::uint32_t value = 0;
  return TryStrToUInt32(Text, value) ? value : Default;
}

std::u16string FormatGUID(const TGUID& Guid) {
  char text[40];
  std::snprintf(text, sizeof text, "{%.8X-%.4X-%.4X-%.2X%.2X-%.2X%.2X%.2X%.2X%.2X%.2X}", Guid.D1,
                Guid.D2, Guid.D3, Guid.D4[0], Guid.D4[1], Guid.D4[2], Guid.D4[3], Guid.D4[4],
                Guid.D4[5], Guid.D4[6], Guid.D4[7]);
  return FromAscii(text);
}

int GetCurrencyDecimals() {
  // QLocale keeps no currency precision; the two places nearly every locale uses.
  return 2;
}

std::u16string GetCurrencyString() {
  const QString symbol = QLocale().currencySymbol();
  return std::u16string(reinterpret_cast<const char16_t*>(symbol.utf16()), symbol.size());
}

char16_t GetDecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  return point.size() == 1 ? point.at(0).unicode() : u'.';
}

int GetNegCurrFormat() {
  // Reduce the locale's text of -1 to a pattern of "$" (symbol), "1" (number),
  // "-", "(", ")" and " ", and look it up among the sixteen patterns the codes stand for.
  static const char16_t* const patterns[16] = {u"($1)",  u"-$1",  u"$-1",  u"$1-",
                                               u"(1$)",  u"-1$",  u"1-$",  u"1$-",
                                               u"-1 $",  u"-$ 1", u"1 $-", u"$ 1-",
                                               u"$ -1",  u"1- $", u"($ 1)", u"(1 $)"};
  const QLocale locale;
  const QString symbol = locale.currencySymbol();
  QString text = locale.toCurrencyString(-1.0, symbol, 0);
  if (!symbol.isEmpty()) text.replace(symbol, QStringLiteral("$"));
  std::u16string pattern;
  for (const QChar c : text) {
    if (c.isDigit()) {
      if (pattern.empty() || pattern.back() != u'1') pattern += u'1';
    } else if (c == u'$' || c == u'(' || c == u')') {
      pattern += c.unicode();
    } else if (c == u'-' || c == QChar(0x2212)) {
      pattern += u'-';
    } else if (c.isSpace()) {
      if (!pattern.empty() && pattern.back() != u' ') pattern += u' ';
    }
  }
  for (int code = 0; code < 16; ++code)
    if (pattern == patterns[code]) return code;
  return 1;
}

int GetTwoDigitYearCenturyWindow() { return 50; }

bool CheckWindowsVersion(unsigned, unsigned) { return true; }

int GetProcessorArchitecture() {
  static std::atomic<int> cached{-1};
  int code = cached.load(std::memory_order_relaxed);
  if (code >= 0) return code;
  code = 0;
  {
    const std::string machine = platform::QuerySystemNames().machine;
    if (machine == "x86_64") code = 2;
    else if (machine == "ia64") code = 3;
    else if (machine.size() == 4 && machine[0] == 'i' && machine.substr(2) == "86") code = 1;
  }
  cached.store(code, std::memory_order_relaxed);
  return code;
}

bool IsWindows64() {
  const int code = GetProcessorArchitecture();
  return code == 2 || code == 3;
}

}  // namespace veltrum::storage
