#include "storage/utils/VcFileVersionInfo.h"

#include <QLocale>
#include <QString>
#include <cstdio>

#include "VersionRecord.h"
#include "platform/Files.h"
#include "storage/utils/VcFileUtils.h"
#include "storage/utils/VcStrings.h"

namespace veltrum::storage {
namespace {

constexpr std::uint32_t kEnglishUnicode = 0x0409u | (0x04B0u << 16);

bool IsProgramFile(std::u16string_view FileName) {
  return platform::SameFile(ToUtf8(GetModulePath()), ToUtf8(FileName));
}

}  // namespace

TVcVersionRecord TVcFileVersionInfo::ProgramRecord() {
  TVcVersionRecord record;
  record.FixedInfo.dwFileVersionMS = (VELTRUM_VERSION_MAJOR << 16) | VELTRUM_VERSION_MINOR;
  record.FixedInfo.dwFileVersionLS = (VELTRUM_VERSION_RELEASE << 16) | VELTRUM_VERSION_BUILD;
  record.FixedInfo.dwProductVersionMS = record.FixedInfo.dwFileVersionMS;
  record.FixedInfo.dwProductVersionLS = record.FixedInfo.dwFileVersionLS;
  TVcVersionTable table;
  table.Language = kEnglishUnicode;
  table.Strings = {{u"CompanyName", VELTRUM_COMPANY_NAME},
                   {u"FileDescription", VELTRUM_FILE_DESCRIPTION},
                   {u"FileVersion", VELTRUM_FILE_VERSION},
                   {u"InternalName", VELTRUM_PRODUCT_NAME},
                   {u"LegalCopyright", VELTRUM_LEGAL_COPYRIGHT},
                   {u"OriginalFilename", VELTRUM_ORIGINAL_FILENAME},
                   {u"ProductName", VELTRUM_PRODUCT_NAME},
                   {u"ProductVersion", VELTRUM_PRODUCT_VERSION}};
  record.Tables.push_back(std::move(table));
  record.Translations.push_back(kEnglishUnicode);
  return record;
}

TVcFileVersionInfo::TVcFileVersionInfo(std::u16string_view FileName) {
  if (!IsExistingFile(FileName))
    throw EVcFileVersionInfoError(u"The file " + std::u16string(FileName) + u" does not exist");
  if (!IsProgramFile(FileName)) throw EVcFileVersionInfoError("File contains no version information");
  *this = TVcFileVersionInfo(ProgramRecord());
}

TVcFileVersionInfo::TVcFileVersionInfo(const QObject* Window)
    : TVcFileVersionInfo(GetWindowProcessImageName(Window)) {}

TVcFileVersionInfo::TVcFileVersionInfo(TVcModuleHandle Module)
    : TVcFileVersionInfo(Module.Address ? GetModulePath(Module)
                                        : throw EVcError("The Module with handle 0 is not valid")) {}

TVcFileVersionInfo::TVcFileVersionInfo(TVcVersionRecord Record) : FRecord(std::move(Record)) {
  if (FRecord.FixedInfo.dwSignature != 0xFEEF04BD)
    throw EVcFileVersionInfoError("File contains no version information");
  const std::uint32_t flags = FRecord.FixedInfo.dwFileFlags & FRecord.FixedInfo.dwFileFlagsMask;
  static constexpr std::pair<std::uint32_t, TFileFlag> bits[] = {
      {0x01, ffDebug},        {0x10, ffInfoInferred}, {0x04, ffPatched},
      {0x02, ffPreRelease},   {0x08, ffPrivateBuild}, {0x20, ffSpecialBuild}};
  for (const auto& [bit, flag] : bits)
    if ((flags & bit) != 0) FFileFlags |= 1u << flag;
  FillItems();
}

bool TVcFileVersionInfo::FileHasVersionInfo(std::u16string_view FileName) {
  return IsExistingFile(FileName) && IsProgramFile(FileName);
}

std::u16string TVcFileVersionInfo::VersionLanguageId(std::uint32_t Language) {
  char text[16];
  std::snprintf(text, sizeof text, "%.4X%.4X", Language & 0xFFFFu, Language >> 16);
  return FromAscii(text);
}

std::u16string TVcFileVersionInfo::VersionLanguageName(std::uint16_t LanguageId) {
  // The primary language of a Windows language id (its low 10 bits).
  static constexpr std::pair<std::uint16_t, QLocale::Language> languages[] = {
      {0x04, QLocale::Chinese}, {0x05, QLocale::Czech},   {0x06, QLocale::Danish},
      {0x07, QLocale::German},  {0x08, QLocale::Greek},   {0x09, QLocale::English},
      {0x0A, QLocale::Spanish}, {0x0B, QLocale::Finnish}, {0x0C, QLocale::French},
      {0x0E, QLocale::Hungarian}, {0x10, QLocale::Italian}, {0x11, QLocale::Japanese},
      {0x12, QLocale::Korean},  {0x13, QLocale::Dutch},   {0x14, QLocale::NorwegianBokmal},
      {0x15, QLocale::Polish},  {0x16, QLocale::Portuguese}, {0x19, QLocale::Russian},
      {0x1D, QLocale::Swedish}, {0x1F, QLocale::Turkish}, {0x22, QLocale::Ukrainian}};
  for (const auto& [id, language] : languages)
    if (id == (LanguageId & 0x3FFu)) {
      const QString name = QLocale::languageToString(language);
      return std::u16string(reinterpret_cast<const char16_t*>(name.utf16()),
                            static_cast<std::size_t>(name.size()));
    }
  return u"Language Neutral";
}

std::array<std::u16string, 4> TVcFileVersionInfo::VersionParts(std::u16string_view Version) {
  const std::u16string text = StrReplaceChar(Version, u',', u'.');
  std::vector<std::size_t> points;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == u'.') points.push_back(i);
  auto between = [&](std::size_t first, std::size_t last) {
    return StrTrim(std::u16string_view(text).substr(first, last - first));
  };
  std::array<std::u16string, 4> parts;
  parts[0] = points.empty() ? StrTrim(text) : between(0, points[0]);
  if (points.size() >= 2) parts[1] = between(points[0] + 1, points[1]);
  if (points.size() >= 3) parts[2] = between(points[1] + 1, points[2]);
  parts[3] = points.empty() ? StrTrim(text) : between(points.back() + 1, text.size());
  return parts;
}

std::u16string TVcFileVersionInfo::BinFileVersion() const {
  char text[32];
  const auto& f = FRecord.FixedInfo;
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", f.dwFileVersionMS >> 16, f.dwFileVersionMS & 0xFFFFu,
                f.dwFileVersionLS >> 16, f.dwFileVersionLS & 0xFFFFu);
  return FromAscii(text);
}

std::u16string TVcFileVersionInfo::BinProductVersion() const {
  char text[32];
  const auto& f = FRecord.FixedInfo;
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", f.dwProductVersionMS >> 16,
                f.dwProductVersionMS & 0xFFFFu, f.dwProductVersionLS >> 16,
                f.dwProductVersionLS & 0xFFFFu);
  return FromAscii(text);
}

void TVcFileVersionInfo::CheckLanguageIndex(int Index) const {
  if (Index < 0 || Index >= LanguageCount()) throw EVcFileVersionInfoError("Illegal language index");
}

void TVcFileVersionInfo::SetLanguageIndex(int Index) {
  CheckLanguageIndex(Index);
  if (Index == FLanguageIndex) return;
  FLanguageIndex = Index;
  FillItems();
}

std::u16string TVcFileVersionInfo::LanguageIds(int Index) const {
  return VersionLanguageId(Languages(Index));
}

std::u16string TVcFileVersionInfo::LanguageNames(int Index) const {
  return VersionLanguageName(static_cast<std::uint16_t>(Languages(Index) & 0xFFFFu));
}

std::uint32_t TVcFileVersionInfo::Languages(int Index) const {
  CheckLanguageIndex(Index);
  return FRecord.Tables[static_cast<std::size_t>(Index)].Language;
}

std::uint32_t TVcFileVersionInfo::Translations(int Index) const {
  // Unlike the designed list, a bad index gives 0 instead of reading past the end.
  if (Index < 0 || Index >= TranslationCount()) return 0;
  return FRecord.Translations[static_cast<std::size_t>(Index)];
}

void TVcFileVersionInfo::FillItems() {
  FItems.clear();
  if (FRecord.Tables.empty()) return;
  for (const auto& [key, value] : FRecord.Tables[static_cast<std::size_t>(FLanguageIndex)].Strings)
    FItems.push_back(key + u"=" + value);
}

std::u16string TVcFileVersionInfo::Value(std::u16string_view Key) const {
  for (const std::u16string& item : FItems) {
    const auto equals = item.find(u'=');
    if (SameTextIgnoreCase(std::u16string_view(item).substr(0, equals), Key))
      return item.substr(equals + 1);
  }
  return {};
}

std::u16string TVcFileVersionInfo::GetCustomFieldValue(std::u16string_view FieldName) const {
  if (FieldName.empty()) throw EVcFileVersionInfoError("No value was supplied");
  for (const std::u16string& item : FItems) {
    const auto equals = item.find(u'=');
    if (SameTextIgnoreCase(std::u16string_view(item).substr(0, equals), FieldName))
      return item.substr(equals + 1);
  }
  throw EVcFileVersionInfoError(u"The value " + std::u16string(FieldName) + u" was not found.");
}

bool TVcFileVersionInfo::TranslationMatchesLanguages(bool Exact) const {
  if (LanguageCount() != TranslationCount() && (Exact || TranslationCount() == 0)) return false;
  for (const std::uint32_t translation : FRecord.Translations) {
    bool found = false;
    for (const TVcVersionTable& table : FRecord.Tables) found = found || table.Language == translation;
    if (!found) return false;
  }
  return true;
}

bool ReadFixedFileInfo(std::u16string_view FileName, TVSFixedFileInfo& FixedInfo) {
  if (!TVcFileVersionInfo::FileHasVersionInfo(FileName)) return false;
  FixedInfo = TVcFileVersionInfo::ProgramRecord().FixedInfo;
  return true;
}

}  // namespace veltrum::storage
