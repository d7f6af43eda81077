// TVcStringBuilder: a growable UTF-16 character buffer with a fixed upper bound on its
// capacity. Indexes are 0-based. Growth: appending n characters raises
// ArgumentOutOfRangeException "Argument out of range" when capacity + n exceeds
// MaxCapacity; otherwise a full buffer becomes n + capacity * 5 / 3 long.
// Not synchronised: one owner at a time.
#pragma once

#include <QVariant>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class QMetaObject;
class QObject;

namespace veltrum::storage {

// An object that says what it is as text.
class IToString {
 public:
  virtual std::u16string ToString() const = 0;

 protected:
  ~IToString() = default;
};

// A class as an argument of the composite formatter: its text is the class name.
struct TFormatClass {
  const QMetaObject* Meta = nullptr;
};

class TVcStringBuilder : public IToString {
 public:
  static constexpr std::int64_t DefaultMaxCapacity = 2147483647;

  // An argument of the composite formatter. Its text: the decimal of a number,
  // "true"/"false", a character or text itself; an object's ToString when it offers
  // IToString, else its class name; a class's name; a pointer in hexadecimal (at least
  // 8 digits); a variant's value (numbers, date-times, Booleans and texts). A missing
  // object, class or an empty variant raises ArgumentNullException "Argument %d is
  // null", a variant of another type "Argument type of %d is not supported".
  using TFormatArg = std::variant<std::int64_t, std::uint64_t, double, bool, char16_t, std::u16string,
                                  const IToString*, const QObject*, TFormatClass, const void*, QVariant>;

  explicit TVcStringBuilder(std::int64_t Capacity = 16, std::int64_t MaxCapacity = DefaultMaxCapacity);
  TVcStringBuilder(std::u16string_view Value, std::int64_t Capacity);
  TVcStringBuilder(std::u16string_view Value, std::int64_t StartIndex, std::int64_t Length, std::int64_t Capacity);

  TVcStringBuilder& Append(char16_t Value, std::int64_t RepeatCount = 1);
  TVcStringBuilder& Append(std::u16string_view Value);
  // Keeps a literal from turning into the Boolean overload.
  TVcStringBuilder& Append(const char16_t* Value) { return Append(std::u16string_view(Value)); }
  TVcStringBuilder& Append(std::u16string_view Value, std::int64_t StartIndex, std::int64_t Length);
  TVcStringBuilder& Append(bool Value);
  TVcStringBuilder& Append(std::int32_t Value) { return Append(std::int64_t{Value}); }
  TVcStringBuilder& Append(std::uint32_t Value) { return Append(std::uint64_t{Value}); }
  TVcStringBuilder& Append(std::int64_t Value);
  TVcStringBuilder& Append(std::uint64_t Value);
  TVcStringBuilder& Append(double Value);
  // The object's text as the composite formatter gives it for "{0}".
  TVcStringBuilder& Append(const IToString* Value);
  TVcStringBuilder& Append(const QObject* Value);
  // The composite formatter: "{n}" is argument n, "{{" and "}}" are braces.
  TVcStringBuilder& AppendFormat(std::u16string_view Format, const std::vector<TFormatArg>& Args);
  TVcStringBuilder& AppendFormat(std::u16string_view Format, const QVariant& Arg0);
  TVcStringBuilder& AppendFormat(std::u16string_view Format, const QVariant& Arg0, const QVariant& Arg1);
  TVcStringBuilder& AppendFormat(std::u16string_view Format, const QVariant& Arg0, const QVariant& Arg1,
                                 const QVariant& Arg2);

  // Each Insert puts the text the matching Append adds at Index (0..Length).
  TVcStringBuilder& Insert(std::int64_t Index, std::u16string_view Value, std::int64_t RepeatCount = 1);
  // Keeps a literal from turning into the Boolean overload.
  TVcStringBuilder& Insert(std::int64_t Index, const char16_t* Value, std::int64_t RepeatCount = 1) {
    return Insert(Index, std::u16string_view(Value), RepeatCount);
  }
  TVcStringBuilder& Insert(std::int64_t Index, std::u16string_view Value, std::int64_t StartIndex,
                           std::int64_t Length);
  TVcStringBuilder& Insert(std::int64_t Index, bool Value);
  TVcStringBuilder& Insert(std::int64_t Index, std::int32_t Value) { return Insert(Index, std::int64_t{Value}); }
  TVcStringBuilder& Insert(std::int64_t Index, std::uint32_t Value) { return Insert(Index, std::uint64_t{Value}); }
  TVcStringBuilder& Insert(std::int64_t Index, std::int64_t Value);
  TVcStringBuilder& Insert(std::int64_t Index, std::uint64_t Value);
  TVcStringBuilder& Insert(std::int64_t Index, double Value);
  TVcStringBuilder& Insert(std::int64_t Index, const IToString* Value);
  TVcStringBuilder& Insert(std::int64_t Index, const QObject* Value);
  TVcStringBuilder& Remove(std::int64_t StartIndex, std::int64_t Length);
  TVcStringBuilder& Replace(char16_t OldChar, char16_t NewChar, std::int64_t StartIndex = 0,
                            std::int64_t Count = -1);
  TVcStringBuilder& Replace(std::u16string_view OldValue, std::u16string_view NewValue,
                            std::int64_t StartIndex = 0, std::int64_t Count = -1);

  std::int64_t EnsureCapacity(std::int64_t Capacity);
  void Clear() { FLength = 0; }
  std::u16string ToString() const override;

  // Index must lie below Length (checked in debug builds).
  char16_t Chars(std::int64_t Index) const;
  void SetChars(std::int64_t Index, char16_t Value);
  std::int64_t Length() const { return FLength; }
  // Length must lie within 0..Capacity (checked in debug builds).
  void SetLength(std::int64_t Value);
  std::int64_t Capacity() const { return static_cast<std::int64_t>(FChars.size()); }
  void SetCapacity(std::int64_t Value);
  std::int64_t MaxCapacity() const { return FMaxCapacity; }

  // The composite formatter on its own.
  static std::u16string Format(std::u16string_view Format, const std::vector<TFormatArg>& Args);

 private:
  // Makes room for n more characters by the growth rule.
  void Grow(std::int64_t n);

  std::vector<char16_t> FChars;
  std::int64_t FLength = 0;
  std::int64_t FMaxCapacity;
};

}  // namespace veltrum::storage
