// Text clipboard formats and the text data format.
#include "dragdrop/TextFormats.h"

#include "dragdrop/ClipboardFormatNames.h"
#include "platform/pure/AsciiText.h"

#include <QLocale>

#include <cstring>

namespace veltrum::dragdrop {

const TClipboardFormatClass TCustomAnsiTextClipboardFormat::Class{
    "TCustomAnsiTextClipboardFormat", &TCustomAnsiStringClipboardFormat::Class, nullptr, ddRead, nullptr};
const TClipboardFormatClass TCustomUnicodeTextClipboardFormat::Class{
    "TCustomUnicodeTextClipboardFormat", &TCustomSimpleClipboardFormat::Class, nullptr, ddRead, nullptr};
const TClipboardFormatClass TAnsiTextClipboardFormat::Class{"TAnsiTextClipboardFormat",
                                                            &TCustomAnsiTextClipboardFormat::Class,
                                                            CreateClipboardFormat<TAnsiTextClipboardFormat>, ddRead,
                                                            nullptr};
const TClipboardFormatClass TOEMTextClipboardFormat::Class{"TOEMTextClipboardFormat",
                                                           &TCustomAnsiTextClipboardFormat::Class,
                                                           CreateClipboardFormat<TOEMTextClipboardFormat>, ddRead,
                                                           nullptr};
const TClipboardFormatClass TRichTextClipboardFormat::Class{"TRichTextClipboardFormat",
                                                            &TCustomAnsiTextClipboardFormat::Class,
                                                            CreateClipboardFormat<TRichTextClipboardFormat>, ddRead,
                                                            nullptr};
const TClipboardFormatClass TUnicodeTextClipboardFormat::Class{
    "TUnicodeTextClipboardFormat", &TCustomUnicodeTextClipboardFormat::Class,
    CreateClipboardFormat<TUnicodeTextClipboardFormat>, ddRead, nullptr};
const TClipboardFormatClass TCSVClipboardFormat::Class{"TCSVClipboardFormat", &TCustomStringListClipboardFormat::Class,
                                                       CreateClipboardFormat<TCSVClipboardFormat>, ddRead, nullptr};
const TClipboardFormatClass TLocaleClipboardFormat::Class{"TLocaleClipboardFormat", &TCustomDWORDClipboardFormat::Class,
                                                          CreateClipboardFormat<TLocaleClipboardFormat>, ddRead,
                                                          nullptr};

std::uint16_t TAnsiTextClipboardFormat::GetClipboardFormat() const { return CF_TEXT; }
std::uint16_t TOEMTextClipboardFormat::GetClipboardFormat() const { return CF_OEMTEXT; }
std::uint16_t TUnicodeTextClipboardFormat::GetClipboardFormat() const { return CF_UNICODETEXT; }
std::uint16_t TLocaleClipboardFormat::GetClipboardFormat() const { return CF_LOCALE; }
std::uint16_t TRichTextClipboardFormat::GetClipboardFormat() const {
  static const std::uint16_t id = RegisterClipboardFormat(QStringLiteral("Rich Text Format"));
  return id;
}
std::uint16_t TCSVClipboardFormat::GetClipboardFormat() const {
  static const std::uint16_t id = RegisterClipboardFormat(QStringLiteral("CSV"));
  return id;
}

std::int64_t TCustomAnsiTextClipboardFormat::GetEncodedSize() const {
  if (data_.empty()) return 1;
  return static_cast<std::int64_t>(data_.size()) + (data_.back() != '\0' ? 1 : 0);
}

bool TCustomUnicodeTextClipboardFormat::DecodeData(std::span<const std::byte> data) {
  text_.resize(data.size() / 2);
  for (std::size_t i = 0; i < text_.size(); ++i) text_[i] = static_cast<char16_t>(ReadLE16(data, 2 * i));
  return true;
}

bool TCustomUnicodeTextClipboardFormat::EncodeData(std::span<std::byte> data) {
  if (data.size() > (text_.size() + 1) * 2) return false;
  for (std::size_t i = 0; i + 1 < data.size(); i += 2)
    WriteLE16(data, i, i / 2 < text_.size() ? static_cast<std::uint16_t>(text_[i / 2]) : 0);
  return true;
}

std::int64_t TCustomUnicodeTextClipboardFormat::GetEncodedSize() const {
  if (text_.empty()) return 2;
  return static_cast<std::int64_t>(text_.size() + (text_.back() != 0 ? 1 : 0)) * 2;
}

std::uint32_t ThreadLocale() { return static_cast<std::uint32_t>(QLocale().language()) | 0x10000u; }

const TDataFormatClass TTextDataFormat::Class{"TTextDataFormat", &TCustomDataFormat::Class,
                                              &TTextDataFormat::RegisterMappings};

void TTextDataFormat::RegisterMappings() {
  RegisterCompatibleFormat(Class, TAnsiTextClipboardFormat::Class, 0, ccBoth);
  RegisterCompatibleFormat(Class, TLocaleClipboardFormat::Class, 0, ccBoth);
  RegisterCompatibleFormat(Class, TUnicodeTextClipboardFormat::Class, -1, ccBoth);
  RegisterCompatibleFormat(Class, TOEMTextClipboardFormat::Class, 0, ccBoth);
  RegisterCompatibleFormat(Class, TRichTextClipboardFormat::Class, 0, ccBoth);
}

void TTextDataFormat::Clear() {
  Changing();
  unicodeText_.clear();
  ansiText_.clear();
  needAnsi_ = needUnicode_ = true;
}

bool TTextDataFormat::HasData() const {
  return (!needAnsi_ && !ansiText_.empty()) || (!needUnicode_ && !unicodeText_.empty());
}

bool TTextDataFormat::NeedsData() const {
  return (needAnsi_ && ansiText_.empty()) || (needUnicode_ && unicodeText_.empty());
}

bool TTextDataFormat::Assign(TClipboardFormat& source) {
  if (auto* ansi = dynamic_cast<TAnsiTextClipboardFormat*>(&source)) {
    ansiText_ = ansi->Text();
    needAnsi_ = false;
    needUnicode_ = needUnicode_ || (!ansiText_.empty() && unicodeText_.empty());
    return true;
  }
  if (auto* unicode = dynamic_cast<TUnicodeTextClipboardFormat*>(&source)) {
    unicodeText_ = unicode->Text();
    needUnicode_ = false;
    needAnsi_ = needAnsi_ || (!unicodeText_.empty() && ansiText_.empty());
    return true;
  }
  if (auto* locale = dynamic_cast<TLocaleClipboardFormat*>(&source)) {
    SetLocale(locale->Locale());
    return true;
  }
  return TCustomDataFormat::Assign(source);
}

bool TTextDataFormat::AssignTo(TClipboardFormat& dest) {
  if (auto* ansi = dynamic_cast<TAnsiTextClipboardFormat*>(&dest)) ansi->SetText(AnsiText());
  else if (auto* rtf = dynamic_cast<TRichTextClipboardFormat*>(&dest)) rtf->SetText(TextToRTF(Text()));
  else if (auto* unicode = dynamic_cast<TUnicodeTextClipboardFormat*>(&dest)) unicode->SetText(UnicodeText());
  else if (auto* oem = dynamic_cast<TOEMTextClipboardFormat*>(&dest)) oem->SetText(HasData() ? UnicodeToAnsi(Text()) : std::string());
  else if (auto* locale = dynamic_cast<TLocaleClipboardFormat*>(&dest)) locale->SetLocale(Locale());
  else return TCustomDataFormat::AssignTo(dest);
  return true;
}

// Every code page is UTF-8 here, so the converted text takes its real length.
std::string TTextDataFormat::AnsiText() const {
  return needAnsi_ && !needUnicode_ ? UnicodeToAnsi(unicodeText_) : ansiText_;
}

std::u16string TTextDataFormat::UnicodeText() const {
  return needUnicode_ && !needAnsi_ ? AnsiToUnicode(ansiText_) : unicodeText_;
}

void TTextDataFormat::SetAnsiText(std::string value) {
  Changing();
  ansiText_ = std::move(value);
  unicodeText_.clear();
  needAnsi_ = false;
  needUnicode_ = true;
  if (locale_ == 0) locale_ = ThreadLocale();
}

void TTextDataFormat::SetUnicodeText(std::u16string value) {
  Changing();
  unicodeText_ = std::move(value);
  ansiText_.clear();
  needUnicode_ = false;
  needAnsi_ = true;
}

void TTextDataFormat::SetLocale(std::uint32_t value) {
  Changing();
  locale_ = value;
}

bool IsRTF(std::u16string_view text) {
  return platform::StartsWithIgnoringAsciiCase(text, "{\\rtf");
}

namespace {

void AppendRTFUnit(std::string& rtf, char16_t unit) {
  static constexpr char hex[] = "0123456789abcdef";
  if (unit > 127) {
    rtf += "\\u" + std::to_string(static_cast<std::int16_t>(unit));
    auto low = static_cast<unsigned char>(unit & 0xFF);
    bool unsafe = low < 32 || (low >= '0' && low <= '9') || low == '\\' || low == '{' || low == '}';
    rtf += unsafe ? '?' : static_cast<char>(low);
  } else if (unit == 9) {
    rtf += "\\tab ";
  } else if (unit == 13) {
    rtf += "\\par ";
  } else if (unit == u'\\' || unit == u'{' || unit == u'}') {
    rtf += '\\';
    rtf += static_cast<char>(unit);
  } else if (unit < 32 || unit == 127) {
    rtf += "\\'";
    rtf += hex[unit >> 4];
    rtf += hex[unit & 15];
  } else {
    rtf += static_cast<char>(unit);
  }
}

}  // namespace

std::string TextToRTF(std::u16string_view text) {
  if (IsRTF(text)) return UnicodeToAnsi(text);
  std::string rtf = "{\\rtf1\\ansi {\\*\\generator Veltrum drag-and-drop}";
  for (char16_t unit : text) {
    if (unit == 0) break;
    AppendRTFUnit(rtf, unit);
  }
  rtf += '}';
  return rtf;
}

}  // namespace veltrum::dragdrop
