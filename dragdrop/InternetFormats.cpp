// Internet shortcut and HTML codecs, and the URL / HTML / mail formats.
#include "dragdrop/InternetFormats.h"

#include "dragdrop/ClipboardFormatNames.h"
#include "dragdrop/DragDropError.h"
#include "dragdrop/FileFormats.h"
#include "platform/DataFile.h"
#include "platform/pure/AsciiText.h"
#include "platform/pure/FileNames.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace veltrum::dragdrop {

const TClipboardFormatClass TAnsiURLClipboardFormat::Class{"TAnsiURLClipboardFormat",
                                                           &TCustomAnsiTextClipboardFormat::Class,
                                                           CreateClipboardFormat<TAnsiURLClipboardFormat>, ddRead,
                                                           nullptr};
const TClipboardFormatClass THTMLClipboardFormat::Class{"THTMLClipboardFormat", &TCustomStringListClipboardFormat::Class,
                                                        CreateClipboardFormat<THTMLClipboardFormat>, ddRead,
                                                        &THTMLClipboardFormat::RegisterMappings};
const TClipboardFormatClass TRFC822ClipboardFormat::Class{
    "TRFC822ClipboardFormat", &TCustomStringListClipboardFormat::Class, CreateClipboardFormat<TRFC822ClipboardFormat>,
    ddRead, &TRFC822ClipboardFormat::RegisterMappings};
const TDataFormatClass TURLDataFormat::Class{"TURLDataFormat", &TCustomDataFormat::Class,
                                             &TURLDataFormat::RegisterMappings};
const TDataFormatClass THTMLDataFormat::Class{"THTMLDataFormat", &TCustomDataFormat::Class,
                                              &THTMLDataFormat::RegisterMappings};
const TDataFormatClass TStorageDataFormat::Class{"TStorageDataFormat", &TCustomDataFormat::Class, nullptr};
const TDataFormatClass TOutlookDataFormat::Class{"TOutlookDataFormat", &TStorageDataFormat::Class,
                                                 &TOutlookDataFormat::RegisterMappings};

std::uint16_t TAnsiURLClipboardFormat::GetClipboardFormat() const {
  static const std::uint16_t id = RegisterClipboardFormat(QStringLiteral("UniformResourceLocator"));
  return id;
}
std::uint16_t THTMLClipboardFormat::GetClipboardFormat() const {
  static const std::uint16_t id = RegisterClipboardFormat(QStringLiteral("HTML Format"));
  return id;
}
std::uint16_t TRFC822ClipboardFormat::GetClipboardFormat() const {
  static const std::uint16_t id = RegisterClipboardFormat(QStringLiteral("Internet Message (rfc822/rfc1522)"));
  return id;
}

namespace {

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t start = i;
    while (i < text.size() && text[i] != '\r' && text[i] != '\n') ++i;
    lines.push_back(text.substr(start, i - start));
    if (i < text.size() && text[i] == '\r') ++i;
    if (i < text.size() && text[i] == '\n') ++i;
  }
  return lines;
}

}  // namespace

std::optional<std::string> ReadShortcutTextURL(std::string_view text) {
  auto lines = SplitLines(text);
  std::size_t i = 0;
  while (i + 1 < lines.size() && !platform::EqualsIgnoringAsciiCase(lines[i], "[InternetShortcut]")) ++i;
  if (i + 1 >= lines.size()) return std::nullopt;
  for (++i; i < lines.size(); ++i) {
    if (platform::StartsWithIgnoringAsciiCase(lines[i], "URL=")) return std::string(lines[i].substr(4));
    if (!lines[i].empty() && lines[i][0] == '[') return std::nullopt;
  }
  return std::nullopt;
}

namespace {
// A shortcut is a few lines; anything larger is not read as one.
constexpr std::size_t kShortcutSizeLimit = 1 << 20;
}  // namespace

std::optional<std::string> ReadShortcutURL(IStream& stream) {
  std::string bytes;
  std::vector<std::byte> chunk(4096);
  for (;;) {
    std::size_t got = 0;
    if (!stream.Read(chunk, got)) return std::nullopt;
    if (got == 0) break;
    got = std::min(got, chunk.size());
    if (bytes.size() + got > kShortcutSizeLimit) return std::nullopt;
    bytes.append(reinterpret_cast<const char*>(chunk.data()), got);
  }
  return ReadShortcutTextURL(bytes);
}

std::optional<std::string> ReadShortcutFileURL(const std::string& path) {
  // Only a regular file is read (a FIFO or device never is).
  std::string bytes;
  if (platform::ReadDataFile(path, bytes, kShortcutSizeLimit) != platform::DataFileFailure::None) return std::nullopt;
  return ReadShortcutTextURL(bytes);
}

std::string ShortcutNameFromURL(std::string_view url) {
  std::string name(url);
  for (std::string_view scheme : {"http://", "ftp://", "mailto:", "file:"})
    if (platform::StartsWithIgnoringAsciiCase(name, scheme)) {
      name.erase(0, scheme.size());
      break;
    }
  if (name.size() > 120) name.resize(120);
  if (auto slash = name.find('/'); slash != std::string::npos) name.resize(slash);
  constexpr std::string_view invalid = "\"'*,/:<>?\\|";
  bool trailing = true;
  for (std::size_t i = name.size(); i-- > 0;) {
    if (invalid.find(name[i]) == std::string_view::npos) {
      trailing = false;
    } else if (trailing) {
      name.erase(i, 1);
    } else {
      name[i] = ' ';
      trailing = true;
    }
  }
  if (name.empty()) name = "untitled";
  return name + ".url";
}

bool ContainsHTMLTag(std::u16string_view text) {
  return platform::UpperAscii(text).find(u"<HTML") != std::u16string::npos;
}

std::string WrapHTMLFragment(std::u16string_view text) {
  if (ContainsHTMLTag(text)) return UnicodeToAnsi(text);
  // Offsets count bytes of the 8-bit text the reader gets, so text beyond ASCII keeps
  // its fragment whole.
  std::string fragment = UnicodeToAnsi(text);
  constexpr std::string_view prefix = "<HTML>\r\n<BODY>\r\n<!--StartFragment-->";
  constexpr std::string_view suffix = "<!--EndFragment-->\r\n</BODY>\r\n</HTML>";
  constexpr std::size_t headerSize = 97;
  std::size_t startFragment = headerSize + prefix.size();
  std::size_t endFragment = startFragment + fragment.size();
  std::size_t endHTML = endFragment + suffix.size();
  char header[128];
  std::snprintf(header, sizeof header,
                "Version:0.9\r\nStartHTML:%08zu\r\nEndHTML:%08zu\r\nStartFragment:%08zu\r\nEndFragment:%08zu\r\n",
                headerSize, endHTML, startFragment, endFragment);
  return std::string(header) + std::string(prefix) + fragment + std::string(suffix);
}

namespace {

std::optional<std::size_t> OffsetAfterKey(std::string_view text, std::string_view key) {
  std::string needle = std::string(key) + ":";
  auto at = text.find(needle);
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t value = 0;
  for (std::size_t i = at + needle.size(); i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + static_cast<std::size_t>(text[i] - '0');
    if (value > text.size()) value = text.size() + 1;  // no overflow; clamped below
  }
  return value;
}

}  // namespace

std::u16string CutHTMLFragment(std::string_view text, THTMLFragmentKeys keys) {
  bool fragment = keys == THTMLFragmentKeys::Fragment;
  auto start = OffsetAfterKey(text, fragment ? "StartFragment" : "StartHTML");
  auto end = OffsetAfterKey(text, fragment ? "EndFragment" : "EndHTML");
  if (!start || !end) return AnsiToUnicode(text);
  std::size_t from = std::min(*start, text.size()), to = std::min(*end, text.size());
  if (to <= from) return {};
  return AnsiToUnicode(text.substr(from, to - from));
}

bool THTMLClipboardFormat::HasData() const {
  return TCustomStringListClipboardFormat::HasData() && ContainsHTMLTag(lines_.Text());
}

void THTMLClipboardFormat::RegisterMappings() { RegisterDataConversion(Class, TTextDataFormat::Class, 3, ccBoth); }

bool THTMLClipboardFormat::Assign(TCustomDataFormat& source) {
  auto* text = dynamic_cast<TTextDataFormat*>(&source);
  if (!text) return TCustomStringListClipboardFormat::Assign(source);
  std::u16string value = text->Text();
  lines_.SetText(ContainsHTMLTag(value) ? value : AnsiToUnicode(WrapHTMLFragment(value)));
  return true;
}

bool THTMLClipboardFormat::AssignTo(TCustomDataFormat& dest) {
  auto* text = dynamic_cast<TTextDataFormat*>(&dest);
  if (!text) return false;
  std::string html = UnicodeToAnsi(lines_.Text());
  std::u16string cut = CutHTMLFragment(html, THTMLFragmentKeys::Fragment);
  if (cut.empty()) cut = CutHTMLFragment(html, THTMLFragmentKeys::Document);
  if (cut.empty()) cut = lines_.Text();
  text->SetText(cut);
  return true;
}

void TRFC822ClipboardFormat::RegisterMappings() { RegisterDataConversion(Class, TTextDataFormat::Class, 2, ccBoth); }

bool TRFC822ClipboardFormat::Assign(TCustomDataFormat& source) {
  auto* text = dynamic_cast<TTextDataFormat*>(&source);
  if (!text) return TCustomStringListClipboardFormat::Assign(source);
  lines_.SetText(text->Text());
  return true;
}

bool TRFC822ClipboardFormat::AssignTo(TCustomDataFormat& dest) {
  auto* text = dynamic_cast<TTextDataFormat*>(&dest);
  if (!text) return TCustomStringListClipboardFormat::AssignTo(dest);
  text->SetText(lines_.Text());
  return true;
}

void TURLDataFormat::RegisterMappings() {
  RegisterCompatibleFormat(Class, TAnsiFileGroupDescriptorClipboardFormat::Class, 0, ccBoth);
  RegisterCompatibleFormat(Class, TUnicodeFileGroupDescriptorClipboardFormat::Class, -1, ccBoth);
  RegisterCompatibleFormat(Class, TFileContentsClipboardFormat::Class, 1, ccBoth);
  RegisterCompatibleFormat(Class, TAnsiURLClipboardFormat::Class, 2, ccBoth);
  RegisterCompatibleFormat(Class, TAnsiTextClipboardFormat::Class, 3, ccBoth);
  RegisterCompatibleFormat(Class, TFileClipboardFormat::Class, 4, ccBoth);
}

void TURLDataFormat::Clear() {
  Changing();
  url_.clear();
  title_.clear();
}

bool TURLDataFormat::AssignShortcutFile(const std::u16string& fileName) {
  QString name = QString::fromUtf16(fileName.data(), static_cast<qsizetype>(fileName.size()));
  QFileInfo info(name);
  if (info.suffix().compare(QStringLiteral("url"), Qt::CaseInsensitive) != 0) return false;
  auto url = ReadShortcutFileURL(platform::EncodeFileName(fileName));
  if (!url) return false;
  url_ = *url;
  if (title_.empty()) {
    QString base = info.completeBaseName();
    title_.assign(reinterpret_cast<const char16_t*>(base.utf16()), static_cast<std::size_t>(base.size()));
  }
  return true;
}

bool TURLDataFormat::AssignTitleFromDescriptor(TFileGroupDescriptorCustomClipboardFormat& descriptor) {
  if (!title_.empty() || descriptor.Count() == 0) return false;
  std::u16string name = descriptor.GetFilename(0);
  auto dot = name.rfind(u'.');
  if (dot == std::u16string::npos) return false;
  std::string extension = platform::LowerAscii(UnicodeToAnsi(name.substr(dot)));
  if (extension != ".url") return false;
  title_ = name.substr(0, dot);
  return true;
}

bool TURLDataFormat::Assign(TClipboardFormat& source) {
  if (auto* url = dynamic_cast<TAnsiURLClipboardFormat*>(&source)) {
    if (url_.empty()) url_ = url->URL();
    return true;
  }
  if (auto* text = dynamic_cast<TAnsiTextClipboardFormat*>(&source)) {
    auto scheme = text->Text().find("://");
    if (!url_.empty() || scheme == std::string::npos || scheme == 0) return false;
    url_ = text->Text();
    return true;
  }
  if (auto* files = dynamic_cast<TFileClipboardFormat*>(&source))
    return url_.empty() && files->Files().Count() > 0 && AssignShortcutFile(files->Files().Get(0));
  if (auto* contents = dynamic_cast<TFileContentsClipboardFormat*>(&source)) {
    if (!url_.empty() || title_.empty()) return false;
    auto url = ReadShortcutTextURL(contents->Data());
    if (url) url_ = *url;
    return url.has_value();
  }
  if (auto* descriptor = dynamic_cast<TFileGroupDescriptorCustomClipboardFormat*>(&source))
    return AssignTitleFromDescriptor(*descriptor);
  return TCustomDataFormat::Assign(source);
}

bool TURLDataFormat::AssignTo(TClipboardFormat& dest) {
  if (auto* url = dynamic_cast<TAnsiURLClipboardFormat*>(&dest)) {
    url->SetURL(url_);
    return true;
  }
  if (auto* text = dynamic_cast<TAnsiTextClipboardFormat*>(&dest)) {
    text->SetText(url_);
    return true;
  }
  if (auto* contents = dynamic_cast<TFileContentsClipboardFormat*>(&dest)) {
    contents->SetData("[InternetShortcut]\r\nURL=" + url_ + "\r\n");
    return true;
  }
  if (auto* descriptor = dynamic_cast<TFileGroupDescriptorCustomClipboardFormat*>(&dest)) {
    descriptor->SetCount(1);
    auto entry = descriptor->FileDescriptor(0);
    WriteLE32(entry, 0, 0x8040);
    WriteLE32(entry, 68, static_cast<std::uint32_t>(url_.size() + 26));
    std::string name = ShortcutNameFromURL(title_.empty() ? url_ : UnicodeToAnsi(title_));
    descriptor->SetFilename(0, AnsiToUnicode(name));
    return true;
  }
  return TCustomDataFormat::AssignTo(dest);
}

void THTMLDataFormat::RegisterMappings() { RegisterCompatibleFormat(Class, THTMLClipboardFormat::Class, 0, ccBoth); }

bool THTMLDataFormat::Assign(TClipboardFormat& source) {
  if (auto* html = dynamic_cast<THTMLClipboardFormat*>(&source)) {
    html_.Assign(html->HTML());
    return true;
  }
  return TCustomDataFormat::Assign(source);
}

bool THTMLDataFormat::AssignTo(TClipboardFormat& dest) {
  if (auto* html = dynamic_cast<THTMLClipboardFormat*>(&dest)) {
    html->HTML().Assign(html_);
    return true;
  }
  return TCustomDataFormat::AssignTo(dest);
}

void TOutlookDataFormat::RegisterMappings() {
  RegisterCompatibleFormat(Class, TFileContentsStorageClipboardFormat::Class, 0, ccBoth);
  RegisterCompatibleFormat(Class, TAnsiFileGroupDescriptorClipboardFormat::Class, 1, ccBoth);
  RegisterCompatibleFormat(Class, TUnicodeFileGroupDescriptorClipboardFormat::Class, 1, ccBoth);
}

void TOutlookDataFormat::GetMessage(std::int32_t) {
  throw EDragDropError("mapi32.dll: the messaging library is not supported on this platform");
}

}  // namespace veltrum::dragdrop
