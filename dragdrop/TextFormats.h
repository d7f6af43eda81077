// Text formats: 8-bit, OEM and UTF-16 text, rich text, CSV lines and the locale of the
// 8-bit text, with the data format that gathers a text from any of them. Every code
// page is UTF-8 here, the OEM one included.
#pragma once

#include "dragdrop/DataFormat.h"
#include "dragdrop/SimpleClipboardFormat.h"

#include <string>

namespace veltrum::dragdrop {

class TCustomAnsiTextClipboardFormat : public TCustomAnsiStringClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  const TClipboardFormatClass& ClassType() const override { return Class; }
  TCustomAnsiTextClipboardFormat() { trimZeroes_ = true; }
  // One terminating zero; an empty text still takes its terminator.
  std::int64_t GetEncodedSize() const override;
  const std::string& Text() const { return data_; }
  void SetText(std::string value) { data_ = std::move(value); }
};

class TCustomUnicodeTextClipboardFormat : public TCustomSimpleClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  const TClipboardFormatClass& ClassType() const override { return Class; }
  void Clear() override { text_.clear(); }
  bool HasData() const override { return !text_.empty(); }
  // The block's whole UTF-16 units, as they are (a terminating zero unit stays); an odd
  // last byte is ignored.
  bool DecodeData(std::span<const std::byte> data) override;
  bool EncodeData(std::span<std::byte> data) override;
  std::int64_t GetEncodedSize() const override;
  const std::u16string& Text() const { return text_; }
  void SetText(std::u16string value) { text_ = std::move(value); }

 protected:
  std::u16string text_;
};

#define VELTRUM_TEXT_FORMAT(ClassName, Base)                                     \
  class ClassName : public Base {                                                \
   public:                                                                       \
    static const TClipboardFormatClass Class;                                    \
    const TClipboardFormatClass& ClassType() const override { return Class; }    \
    std::uint16_t GetClipboardFormat() const override;                           \
  }
VELTRUM_TEXT_FORMAT(TAnsiTextClipboardFormat, TCustomAnsiTextClipboardFormat);
VELTRUM_TEXT_FORMAT(TOEMTextClipboardFormat, TCustomAnsiTextClipboardFormat);
VELTRUM_TEXT_FORMAT(TRichTextClipboardFormat, TCustomAnsiTextClipboardFormat);
VELTRUM_TEXT_FORMAT(TUnicodeTextClipboardFormat, TCustomUnicodeTextClipboardFormat);
#undef VELTRUM_TEXT_FORMAT

class TCSVClipboardFormat : public TCustomStringListClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  const TClipboardFormatClass& ClassType() const override { return Class; }
  std::uint16_t GetClipboardFormat() const override;
  TUnicodeStrings& Lines() { return lines_; }
};

class TLocaleClipboardFormat : public TCustomDWORDClipboardFormat {
 public:
  static const TClipboardFormatClass Class;
  const TClipboardFormatClass& ClassType() const override { return Class; }
  std::uint16_t GetClipboardFormat() const override;
  bool HasData() const override { return value_ != 0; }
  std::uint32_t Locale() const { return value_; }
  void SetLocale(std::uint32_t value) { value_ = value; }
};

// The thread's locale as a 32-bit id (Qt's language number; never 0).
std::uint32_t ThreadLocale();

class TTextDataFormat : public TCustomDataFormat {
 public:
  static const TDataFormatClass Class;
  const TDataFormatClass& ClassType() const override { return Class; }
  using TCustomDataFormat::TCustomDataFormat;

  void Clear() override;
  bool HasData() const override;
  bool NeedsData() const override;
  bool Assign(TClipboardFormat& source) override;
  bool AssignTo(TClipboardFormat& dest) override;
  static void RegisterMappings();

  // A form that is not a source form is converted on each read.
  std::string AnsiText() const;
  std::u16string UnicodeText() const;
  std::u16string Text() const { return UnicodeText(); }
  std::uint32_t Locale() const { return locale_ ? locale_ : ThreadLocale(); }
  void SetAnsiText(std::string value);
  void SetUnicodeText(std::u16string value);
  void SetText(std::u16string value) { SetUnicodeText(std::move(value)); }
  void SetLocale(std::uint32_t value);

 private:
  std::u16string unicodeText_;
  std::string ansiText_;
  bool needAnsi_ = true;
  bool needUnicode_ = true;
  std::uint32_t locale_ = 0;
};

bool IsRTF(std::u16string_view text);
// Plain text as rich text (RTF source passes through converted to 8 bits).
std::string TextToRTF(std::u16string_view text);

}  // namespace veltrum::dragdrop
