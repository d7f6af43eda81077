// TVcFileVersionInfo: the version information of a program — its fixed part (binary
// file and product versions, flags, OS and type codes) and its string tables per
// language. Linux executables carry no version resource; the running program's version
// information is the version record CMake compiles in (VersionRecord.h), and any other
// existing file has none.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "storage/utils/Exceptions.h"
#include "storage/utils/VcFileUtils.h"

namespace veltrum::storage {

// The fixed part, as the 13 little-endian 32-bit words of the designed resource.
struct TVSFixedFileInfo {
  std::uint32_t dwSignature = 0xFEEF04BD;
  std::uint32_t dwStrucVersion = 0x00010000;
  std::uint32_t dwFileVersionMS = 0;
  std::uint32_t dwFileVersionLS = 0;
  std::uint32_t dwProductVersionMS = 0;
  std::uint32_t dwProductVersionLS = 0;
  std::uint32_t dwFileFlagsMask = 0x3F;
  std::uint32_t dwFileFlags = 0;
  std::uint32_t dwFileOS = 0;
  std::uint32_t dwFileType = 1;  // an application
  std::uint32_t dwFileSubtype = 0;
  std::uint32_t dwFileDateMS = 0;
  std::uint32_t dwFileDateLS = 0;
};
static_assert(sizeof(TVSFixedFileInfo) == 52);

enum TFileFlag { ffDebug, ffInfoInferred, ffPatched, ffPreRelease, ffPrivateBuild, ffSpecialBuild };
using TFileFlags = unsigned;  // bit (1 << TFileFlag)

// One string table: language id in the low 16 bits, code page in the high 16 bits.
struct TVcVersionTable {
  std::uint32_t Language = 0;
  std::vector<std::pair<std::u16string, std::u16string>> Strings;
};

struct TVcVersionRecord {
  TVSFixedFileInfo FixedInfo;
  std::vector<TVcVersionTable> Tables;
  std::vector<std::uint32_t> Translations;
};

class TVcFileVersionInfo {
 public:
  // Raises EVcFileVersionInfoError "The file %s does not exist" for a missing file and
  // "File contains no version information" for a file that is not this program.
  explicit TVcFileVersionInfo(std::u16string_view FileName);
  explicit TVcFileVersionInfo(TVcVersionRecord Record);
  // The file of the process a window belongs to (GetWindowProcessImageName).
  explicit TVcFileVersionInfo(const QObject* Window);
  // The file of a module; a missing one raises EVcError "The Module with handle %d is not valid".
  explicit TVcFileVersionInfo(TVcModuleHandle Module);

  // The record compiled into the program.
  static TVcVersionRecord ProgramRecord();
  static bool FileHasVersionInfo(std::u16string_view FileName);
  // "%.4X%.4X" of language id and code page.
  static std::u16string VersionLanguageId(std::uint32_t Language);
  static std::u16string VersionLanguageName(std::uint16_t LanguageId);
  // Major, minor, release and build parts of a version text ("1, 2, 3, 4").
  static std::array<std::u16string, 4> VersionParts(std::u16string_view Version);

  std::u16string Comments() const { return Value(u"Comments"); }
  std::u16string CompanyName() const { return Value(u"CompanyName"); }
  std::u16string FileDescription() const { return Value(u"FileDescription"); }
  std::u16string FileVersion() const { return Value(u"FileVersion"); }
  std::u16string InternalName() const { return Value(u"InternalName"); }
  std::u16string LegalCopyright() const { return Value(u"LegalCopyright"); }
  std::u16string LegalTradeMarks() const { return Value(u"LegalTradeMarks"); }
  std::u16string OriginalFilename() const { return Value(u"OriginalFilename"); }
  std::u16string ProductName() const { return Value(u"ProductName"); }
  std::u16string ProductVersion() const { return Value(u"ProductVersion"); }
  std::u16string SpecialBuild() const { return Value(u"SpecialBuild"); }
  std::u16string PrivateBuild() const { return Value(u"PrivateBuild"); }

  std::u16string BinFileVersion() const;
  std::u16string BinProductVersion() const;
  std::u16string FileVersionMajor() const { return VersionParts(FileVersion())[0]; }
  std::u16string FileVersionMinor() const { return VersionParts(FileVersion())[1]; }
  std::u16string FileVersionRelease() const { return VersionParts(FileVersion())[2]; }
  std::u16string FileVersionBuild() const { return VersionParts(FileVersion())[3]; }
  std::u16string ProductVersionMajor() const { return VersionParts(ProductVersion())[0]; }
  std::u16string ProductVersionMinor() const { return VersionParts(ProductVersion())[1]; }
  std::u16string ProductVersionRelease() const { return VersionParts(ProductVersion())[2]; }
  std::u16string ProductVersionBuild() const { return VersionParts(ProductVersion())[3]; }

  const TVSFixedFileInfo& FixedInfo() const { return FRecord.FixedInfo; }
  TFileFlags FileFlags() const { return FFileFlags; }
  std::uint32_t FileOS() const { return FRecord.FixedInfo.dwFileOS; }
  std::uint32_t FileType() const { return FRecord.FixedInfo.dwFileType; }
  std::uint32_t FileSubType() const { return FRecord.FixedInfo.dwFileSubtype; }

  // The strings of the selected language as "key=value".
  const std::vector<std::u16string>& Items() const { return FItems; }
  int LanguageCount() const { return static_cast<int>(FRecord.Tables.size()); }
  int LanguageIndex() const { return FLanguageIndex; }
  void SetLanguageIndex(int Index);  // "Illegal language index" outside the tables
  std::u16string LanguageIds(int Index) const;
  std::u16string LanguageNames(int Index) const;
  std::uint32_t Languages(int Index) const;
  int TranslationCount() const { return static_cast<int>(FRecord.Translations.size()); }
  std::uint32_t Translations(int Index) const;

  // "No value was supplied" for an empty name, "The value %s was not found." for an
  // unknown one.
  std::u16string GetCustomFieldValue(std::u16string_view FieldName) const;
  bool TranslationMatchesLanguages(bool Exact) const;

 private:
  std::u16string Value(std::u16string_view Key) const;
  void CheckLanguageIndex(int Index) const;
  void FillItems();

  TVcVersionRecord FRecord;
  TFileFlags FFileFlags = 0;
  int FLanguageIndex = 0;
  std::vector<std::u16string> FItems;
};

// Copies the fixed part of a file's version information; false when it has none.
bool ReadFixedFileInfo(std::u16string_view FileName, TVSFixedFileInfo& FixedInfo);

}  // namespace veltrum::storage
