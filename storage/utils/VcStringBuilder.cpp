#include "storage/utils/VcStringBuilder.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <algorithm>
#include <cassert>
#include <cstring>

#include <QMetaObject>
#include <QObject>
#include <string>

#include "storage/utils/Exceptions.h"
#include "storage/utils/VcStrings.h"

namespace veltrum::storage {
namespace {

[[noreturn]] void OutOfRange() { throw ArgumentOutOfRangeException("Argument out of range"); }

std::u16string FromQt(const QString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

std::u16string NumberText(double value) { return FromQt(QLocale().toString(value, 'g', 15)); }

[[noreturn]] void ArgumentIsNull(std::size_t index) {
  throw ArgumentNullException("Argument " + std::to_string(index) + " is null");
}

[[noreturn]] void ArgumentTypeNotSupported(std::size_t index) {
  throw ArgumentNullException("Argument type of " + std::to_string(index) + " is not supported");
}

std::u16string VariantText(const QVariant& value, std::size_t index) {
  if (value.isNull()) ArgumentIsNull(index);
  switch (value.metaType().id()) {
    case QMetaType::Short: case QMetaType::Int: case QMetaType::SChar: case QMetaType::Char:
    case QMetaType::UChar: case QMetaType::UShort: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::LongLong: case QMetaType::Long: case QMetaType::ULong:
      return FromQt(value.toString());
    case QMetaType::Float: case QMetaType::Double:
      return NumberText(value.toDouble());
    case QMetaType::QDateTime: case QMetaType::QDate:
      return FromQt(QLocale().toString(value.toDateTime(), QLocale::ShortFormat));
    case QMetaType::Bool:
      return value.toBool() ? u"true" : u"false";
    case QMetaType::QString: case QMetaType::QByteArray: case QMetaType::QChar:
      return FromQt(value.toString());
    default:
      ArgumentTypeNotSupported(index);
  }
}

std::u16string ObjectText(const QObject* object, std::size_t index) {
  if (!object) ArgumentIsNull(index);
  if (const auto* text = dynamic_cast<const IToString*>(object)) return text->ToString();
  return FromAscii(object->metaObject()->className());
}

std::u16string ArgumentText(const TVcStringBuilder::TFormatArg& arg, std::size_t index) {
  struct Visitor {
    std::size_t index;
    std::u16string operator()(std::int64_t v) const { return FromAscii(std::to_string(v)); }
    std::u16string operator()(std::uint64_t v) const { return FromAscii(std::to_string(v)); }
    std::u16string operator()(double v) const { return NumberText(v); }
    std::u16string operator()(bool v) const { return v ? u"true" : u"false"; }
    std::u16string operator()(char16_t v) const { return std::u16string(1, v); }
    std::u16string operator()(const std::u16string& v) const { return v; }
    std::u16string operator()(const IToString* v) const {
      if (!v) ArgumentIsNull(index);
      return v->ToString();
    }
    std::u16string operator()(const QObject* v) const { return ObjectText(v, index); }
    std::u16string operator()(TFormatClass v) const {
      if (!v.Meta) ArgumentIsNull(index);
      return FromAscii(v.Meta->className());
    }
    std::u16string operator()(const void* v) const {
      return FromQt(QStringLiteral("%1").arg(reinterpret_cast<quintptr>(v), 8, 16, QLatin1Char('0')).toUpper());
    }
    std::u16string operator()(const QVariant& v) const { return VariantText(v, index); }
  };
  return std::visit(Visitor{index}, arg);
}

}  // namespace

TVcStringBuilder::TVcStringBuilder(std::int64_t Capacity, std::int64_t MaxCapacity)
    : FChars(static_cast<std::size_t>(std::max<std::int64_t>(Capacity, 0))), FMaxCapacity(MaxCapacity) {}

TVcStringBuilder::TVcStringBuilder(std::u16string_view Value, std::int64_t Capacity)
    : TVcStringBuilder(Capacity, DefaultMaxCapacity) {
  Append(Value);
}

TVcStringBuilder::TVcStringBuilder(std::u16string_view Value, std::int64_t StartIndex, std::int64_t Length,
                                   std::int64_t Capacity)
    : TVcStringBuilder(Capacity, DefaultMaxCapacity) {
  Append(Value, StartIndex, Length);
}

void TVcStringBuilder::Grow(std::int64_t n) {
  if (Capacity() + n > FMaxCapacity) OutOfRange();
  if (Capacity() < FLength + n) FChars.resize(static_cast<std::size_t>(n + Capacity() * 5 / 3));
}

TVcStringBuilder& TVcStringBuilder::Append(char16_t Value, std::int64_t RepeatCount) {
  for (std::int64_t i = 0; i < RepeatCount; ++i) {
    Grow(1);
    FChars[static_cast<std::size_t>(FLength++)] = Value;
  }
  return *this;
}

TVcStringBuilder& TVcStringBuilder::Append(std::u16string_view Value) {
  if (Value.empty()) return *this;
  const auto n = static_cast<std::int64_t>(Value.size());
  Grow(n);
  std::copy(Value.begin(), Value.end(), FChars.begin() + FLength);
  FLength += n;
  return *this;
}

TVcStringBuilder& TVcStringBuilder::Append(std::u16string_view Value, std::int64_t StartIndex,
                                           std::int64_t Length) {
  if (StartIndex < 0) OutOfRange();
  const auto size = static_cast<std::int64_t>(Value.size());
  if (Length <= 0 || StartIndex >= size) return *this;
  return Append(Value.substr(static_cast<std::size_t>(StartIndex),
                             static_cast<std::size_t>(std::min(Length, size - StartIndex))));
}

TVcStringBuilder& TVcStringBuilder::Append(bool Value) { return Append(std::u16string_view(Value ? u"true" : u"false")); }
TVcStringBuilder& TVcStringBuilder::Append(std::int64_t Value) { return Append(ArgumentText(Value, 0)); }
TVcStringBuilder& TVcStringBuilder::Append(std::uint64_t Value) { return Append(ArgumentText(Value, 0)); }
TVcStringBuilder& TVcStringBuilder::Append(double Value) { return Append(ArgumentText(Value, 0)); }
TVcStringBuilder& TVcStringBuilder::Append(const IToString* Value) { return AppendFormat(u"{0}", std::vector<TFormatArg>{Value}); }
TVcStringBuilder& TVcStringBuilder::Append(const QObject* Value) { return AppendFormat(u"{0}", std::vector<TFormatArg>{Value}); }

TVcStringBuilder& TVcStringBuilder::AppendFormat(std::u16string_view Format,
                                                 const std::vector<TFormatArg>& Args) {
  return Append(TVcStringBuilder::Format(Format, Args));
}

TVcStringBuilder& TVcStringBuilder::AppendFormat(std::u16string_view Format, const QVariant& Arg0) {
  return AppendFormat(Format, std::vector<TFormatArg>{Arg0});
}

TVcStringBuilder& TVcStringBuilder::AppendFormat(std::u16string_view Format, const QVariant& Arg0,
                                                 const QVariant& Arg1) {
  return AppendFormat(Format, std::vector<TFormatArg>{Arg0, Arg1});
}

TVcStringBuilder& TVcStringBuilder::AppendFormat(std::u16string_view Format, const QVariant& Arg0,
                                                 const QVariant& Arg1, const QVariant& Arg2) {
  return AppendFormat(Format, std::vector<TFormatArg>{Arg0, Arg1, Arg2});
}

TVcStringBuilder& TVcStringBuilder::Insert(std::int64_t Index, std::u16string_view Value,
                                           std::int64_t RepeatCount) {
  if (Index < 0 || Index > FLength) OutOfRange();
  const auto n = static_cast<std::int64_t>(Value.size());
  if (n == 0) return *this;
  for (std::int64_t r = 0; r < RepeatCount; ++r) {
    Grow(n);
    std::copy_backward(FChars.begin() + Index, FChars.begin() + FLength, FChars.begin() + FLength + n);
    std::copy(Value.begin(), Value.end(), FChars.begin() + Index);
    FLength += n;
    Index += n;
  }
  return *this;
}

TVcStringBuilder& TVcStringBuilder::Insert(std::int64_t Index, std::u16string_view Value, std::int64_t StartIndex,
                                           std::int64_t Length) {
  if (StartIndex < 0) OutOfRange();
  const auto size = static_cast<std::int64_t>(Value.size());
  if (Length <= 0 || StartIndex >= size) return *this;
  return Insert(Index, Value.substr(static_cast<std::size_t>(StartIndex),
                                    static_cast<std::size_t>(std::min(Length, size - StartIndex))));
}

TVcStringBuilder& TVcStringBuilder::Insert(std::int64_t Index, bool Value) {
  return Insert(Index, std::u16string_view(Value ? u"true" : u"false"));
}
TVcStringBuilder& TVcStringBuilder::Insert(std::int64_t Index, std::int64_t Value) {
  return Insert(Index, ArgumentText(Value, 0));
}
TVcStringBuilder& TVcStringBuilder::Insert(std::int64_t Index, std::uint64_t Value) {
  return Insert(Index, ArgumentText(Value, 0));
}
TVcStringBuilder& TVcStringBuilder::Insert(std::int64_t Index, double Value) {
  return Insert(Index, ArgumentText(Value, 0));
}
TVcStringBuilder& TVcStringBuilder::Insert(std::int64_t Index, const IToString* Value) {
  return Insert(Index, Format(u"{0}", std::vector<TFormatArg>{Value}));
}
TVcStringBuilder& TVcStringBuilder::Insert(std::int64_t Index, const QObject* Value) {
  return Insert(Index, Format(u"{0}", std::vector<TFormatArg>{Value}));
}

TVcStringBuilder& TVcStringBuilder::Remove(std::int64_t StartIndex, std::int64_t Length) {
  if (StartIndex < 0 || Length < 0 || StartIndex + Length > FLength) OutOfRange();
  std::copy(FChars.begin() + StartIndex + Length, FChars.begin() + FLength, FChars.begin() + StartIndex);
  FLength -= Length;
  return *this;
}

TVcStringBuilder& TVcStringBuilder::Replace(char16_t OldChar, char16_t NewChar,
                                            std::int64_t StartIndex, std::int64_t Count) {
  if (Count == -1) Count = FLength;
  if (StartIndex < 0 || Count < 0 || StartIndex + Count > FLength) OutOfRange();
  if (Count > 0 && OldChar != NewChar)
    std::replace(FChars.begin() + StartIndex, FChars.begin() + StartIndex + Count, OldChar, NewChar);
  return *this;
}

TVcStringBuilder& TVcStringBuilder::Replace(std::u16string_view OldValue, std::u16string_view NewValue,
                                            std::int64_t StartIndex, std::int64_t Count) {
  if (Count == -1) Count = FLength;
  if (StartIndex < 0 || Count < 0 || StartIndex + Count > FLength) OutOfRange();
  if (OldValue.empty()) throw ArgumentException("Argument 0 is null");
  if (Count == 0 || OldValue == NewValue) return *this;
  const auto oldLength = static_cast<std::int64_t>(OldValue.size());
  const auto newLength = static_cast<std::int64_t>(NewValue.size());
  const std::int64_t delta = newLength - oldLength;
  for (std::int64_t position = StartIndex; position < StartIndex + Count; ++position) {
    if (position + oldLength > FLength) continue;
    if (!std::equal(OldValue.begin(), OldValue.end(), FChars.begin() + position)) continue;
    if (delta > 0 && FLength + delta > Capacity()) {
      if (Capacity() + delta > FMaxCapacity) OutOfRange();
      FChars.resize(static_cast<std::size_t>(Capacity() * 5 / 3 + delta));
    }
    // Move the tail by the length difference, then copy the new text in.
    if (delta > 0)
      std::copy_backward(FChars.begin() + position + oldLength, FChars.begin() + FLength,
                         FChars.begin() + FLength + delta);
    else if (delta < 0)
      std::copy(FChars.begin() + position + oldLength, FChars.begin() + FLength,
                FChars.begin() + position + newLength);
    std::copy(NewValue.begin(), NewValue.end(), FChars.begin() + position);
    FLength += delta;
  }
  return *this;
}

std::int64_t TVcStringBuilder::EnsureCapacity(std::int64_t Capacity) {
  if (this->Capacity() < Capacity) SetCapacity(Capacity);
  return this->Capacity();
}

std::u16string TVcStringBuilder::ToString() const {
  if (FLength <= 0) return {};
  return std::u16string(FChars.data(), static_cast<std::size_t>(FLength));
}

char16_t TVcStringBuilder::Chars(std::int64_t Index) const {
  assert(Index >= 0 && Index < FLength);
  return FChars[static_cast<std::size_t>(Index)];
}

void TVcStringBuilder::SetChars(std::int64_t Index, char16_t Value) {
  assert(Index >= 0 && Index < FLength);
  FChars[static_cast<std::size_t>(Index)] = Value;
}

void TVcStringBuilder::SetLength(std::int64_t Value) {
  assert(Value >= 0 && Value <= Capacity());
  FLength = Value;
}

void TVcStringBuilder::SetCapacity(std::int64_t Value) {
  if (Value == Capacity()) return;
  if (Value < 0 || Value > FMaxCapacity) OutOfRange();
  FChars.resize(static_cast<std::size_t>(Value));
  FLength = std::min(FLength, Value);
}

std::u16string TVcStringBuilder::Format(std::u16string_view Format, const std::vector<TFormatArg>& Args) {
  if (Args.empty()) return std::u16string(Format);
  if (Format.empty()) throw ArgumentNullException("Format string is null");
  std::u16string result;
  result.reserve(Format.size());
  std::size_t i = 0;
  while (i < Format.size()) {
    const char16_t c = Format[i];
    if (c == u'{' && i + 1 < Format.size() && Format[i + 1] == u'{') {
      result += u'{';
      i += 2;
    } else if (c == u'}' && i + 1 < Format.size() && Format[i + 1] == u'}') {
      result += u'}';
      i += 2;
    } else if (c == u'{') {
      const auto close = Format.find(u'}', i + 1);
      if (close == std::u16string_view::npos) break;  // an open placeholder ends the result
      std::int64_t index = 0;
      const std::u16string_view content = Format.substr(i + 1, close - i - 1);
      bool digitsOnly = !content.empty();
      for (const char16_t d : content) digitsOnly = digitsOnly && d >= u'0' && d <= u'9';
      if (!digitsOnly || content.size() > 18) throw FormatException("Format exception");
      for (const char16_t d : content) index = index * 10 + (d - u'0');
      if (index >= static_cast<std::int64_t>(Args.size())) throw FormatException("Format exception");
      result += ArgumentText(Args[static_cast<std::size_t>(index)], static_cast<std::size_t>(index));
      i = close + 1;
    } else {
      result += c;
      ++i;
    }
  }
  return result;
}

}  // namespace veltrum::storage
