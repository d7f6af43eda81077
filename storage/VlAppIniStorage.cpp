// The INI store's primitives: sections and values of the in-memory INI document.
#include "storage/VlAppIniStorage.h"

#include <array>

#include "storage/detail/ExtendedFloat.h"
#include "storage/utils/VcBase.h"
#include "storage/utils/VlVcUtils.h"

namespace veltrum::storage {
namespace {

constexpr std::u16string_view kSectionUndefined =
    u"TVlAppIniFileStorage.ReadValue: Section undefined";

// S + "\" begins with Top + "\", compared as written: S is Top or lies below it.
bool IsInSubTree(std::u16string_view section, std::u16string_view top) {
  return section.size() >= top.size() && section.substr(0, top.size()) == top &&
         (section.size() == top.size() || section[top.size()] == u'\\');
}

bool StartsWithFolder(std::u16string_view section, std::u16string_view folder) {
  return section.size() > folder.size() && section.substr(0, folder.size()) == folder &&
         section[folder.size()] == u'\\';
}

bool Contains(const std::vector<std::u16string>& names, std::u16string_view name) {
  for (const std::u16string& existing : names) {
    if (SameText(existing, name)) return true;
  }
  return false;
}

}  // namespace

// TVlCustomAppIniStorage ------------------------------------------------------------------

TVlCustomAppIniStorage::TVlCustomAppIniStorage(QObject* owner)
    : TVlCustomAppMemoryFileStorage(owner, std::make_unique<TVlAppIniStorageOptions>()),
      FIniFile(std::make_unique<TMemIniFile>()) {}

TVlCustomAppIniStorage::~TVlCustomAppIniStorage() = default;

std::u16string TVlCustomAppIniStorage::AsString() const { return FIniFile->GetText(u"\r\n"); }

void TVlCustomAppIniStorage::SetAsString(std::u16string_view value) { FIniFile->SetText(value); }

void TVlCustomAppIniStorage::SplitKeyPath(std::u16string_view path, std::u16string& key,
                                          std::u16string& valueName) const {
  TVlCustomAppStorage::SplitKeyPath(path, key, valueName);
  if (key.empty()) key = FDefaultSection;
}

std::u16string TVlCustomAppIniStorage::ResolveSectionName(std::u16string_view section) const {
  std::u16string result(section);
  if (result.empty() || result.front() == u'.') result = FDefaultSection + result;
  if (result.empty() || result.front() == u'.') throw EVLAppStorageError(kSectionUndefined);
  return result;
}

bool TVlCustomAppIniStorage::IniValueExists(std::u16string_view section,
                                            std::u16string_view key) {
  ReloadIfNeeded();
  return FIniFile->ValueExists(ResolveSectionName(section), key);
}

std::u16string TVlCustomAppIniStorage::ReadValue(std::u16string_view section,
                                                 std::u16string_view key) {
  ReloadIfNeeded();
  std::u16string value = FIniFile->ReadString(ResolveSectionName(section), key, u"");
  const TVlAppIniStorageOptions& options = StorageOptions();
  if (options.ReplaceCRLF()) value = DecodeLineBreaks(value);
  if (options.PreserveLeadingTrailingBlanks()) value = UnquoteValue(value);
  return value;
}

void TVlCustomAppIniStorage::WriteValue(std::u16string_view section, std::u16string_view key,
                                        std::u16string_view value) {
  ReloadIfNeeded();
  const TVlAppIniStorageOptions& options = StorageOptions();
  std::u16string text(value);
  if (options.ReplaceCRLF()) text = EncodeLineBreaks(text);
  if (options.PreserveLeadingTrailingBlanks()) text = QuoteValue(text);
  FIniFile->WriteString(ResolveSectionName(section), key, text);
  FlushIfNeeded();
}

void TVlCustomAppIniStorage::RemoveValue(std::u16string_view section, std::u16string_view key) {
  ReloadIfNeeded();
  const std::u16string resolved = ResolveSectionName(section);
  if (FIniFile->ValueExists(resolved, key)) {
    FIniFile->DeleteKey(resolved, key);
    FlushIfNeeded();
  } else if (const std::u16string sub = resolved + u'\\' + std::u16string(key);
             FIniFile->SectionExists(sub)) {
    FIniFile->EraseSection(sub);
    FlushIfNeeded();
  }
}

// Primitives -----------------------------------------------------------------------------

bool TVlCustomAppIniStorage::PhysicalValueStored(std::u16string_view path) {
  std::u16string section, name;
  SplitKeyPath(path, section, name);
  return IniValueExists(section, name);
}

void TVlCustomAppIniStorage::PhysicalDeleteValue(std::u16string_view path) {
  std::u16string section, name;
  SplitKeyPath(path, section, name);
  RemoveValue(section, name);
}

int32_t TVlCustomAppIniStorage::PhysicalReadInteger(std::u16string_view path,
                                                    int32_t defaultValue) {
  std::u16string section, name;
  SplitKeyPath(path, section, name);
  if (!IniValueExists(section, name)) return defaultValue;
  std::u16string text = ReadValue(section, name);
  if (text.empty()) text = u"0";
  int64_t value = 0;
  if (!TryStrToInt64(text, value) || value < INT32_MIN || value > INT32_MAX) {
    throw NotAnInteger(text);
  }
  return int32_t(value);
}

void TVlCustomAppIniStorage::PhysicalWriteInteger(std::u16string_view path, int32_t value) {
  std::u16string section, name;
  SplitKeyPath(path, section, name);
  const std::string text = std::to_string(value);
  WriteValue(section, name, std::u16string(text.begin(), text.end()));
}

double TVlCustomAppIniStorage::PhysicalReadFloat(std::u16string_view path, double defaultValue) {
  std::u16string section, name;
  SplitKeyPath(path, section, name);
  if (!IniValueExists(section, name)) return defaultValue;
  detail::Extended80 bytes{};
  if (HexTextToBytes(ReadValue(section, name), bytes) != int(bytes.size())) return defaultValue;
  return detail::ExtendedToDouble(bytes).value_or(defaultValue);
}

void TVlCustomAppIniStorage::PhysicalWriteFloat(std::u16string_view path, double value) {
  std::u16string section, name;
  SplitKeyPath(path, section, name);
  const detail::Extended80 bytes = detail::DoubleToExtended(value);
  WriteValue(section, name, BytesToHexText(bytes));
}

std::u16string TVlCustomAppIniStorage::PhysicalReadString(std::u16string_view path,
                                                          std::u16string_view defaultValue) {
  std::u16string section, name;
  SplitKeyPath(path, section, name);
  if (!IniValueExists(section, name)) return std::u16string(defaultValue);
  return ReadValue(section, name);
}

void TVlCustomAppIniStorage::PhysicalWriteString(std::u16string_view path,
                                                 std::u16string_view value) {
  std::u16string section, name;
  SplitKeyPath(path, section, name);
  WriteValue(section, name, value);
}

int TVlCustomAppIniStorage::PhysicalReadBinary(std::u16string_view path,
                                               std::span<uint8_t> buffer) {
  std::u16string section, name;
  SplitKeyPath(path, section, name);
  if (!IniValueExists(section, name)) return 0;
  return HexTextToBytes(ReadValue(section, name), buffer);
}

void TVlCustomAppIniStorage::PhysicalWriteBinary(std::u16string_view path,
                                                 std::span<const uint8_t> buffer) {
  std::u16string section, name;
  SplitKeyPath(path, section, name);
  WriteValue(section, name, BytesToHexText(buffer));
}

bool TVlCustomAppIniStorage::PhysicalPathExists(std::u16string_view path) {
  ReloadIfNeeded();
  if (!path.empty() && path.front() == u'\\') path.remove_prefix(1);
  return FIniFile->SectionExists(path);
}

bool TVlCustomAppIniStorage::PhysicalIsFolder(std::u16string_view path, bool listIsValue) {
  std::u16string section = AbsoluteKeyPath(path);
  if (section.empty()) section = FDefaultSection;
  ReloadIfNeeded();
  if (!FIniFile->SectionExists(section)) {
    for (const std::u16string& name : FIniFile->ReadSections()) {
      if (StartsWithFolder(name, section)) return true;
    }
    return false;
  }
  if (!listIsValue || !FIniFile->ValueExists(section, u"Count")) return true;
  std::vector<std::u16string> names;
  EnumValueNames(path, names, true);
  if (names.size() <= 1) return false;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (SameText(*it, u"Count") || IsListItemName(*it)) return false;
  }
  return true;
}

void TVlCustomAppIniStorage::PhysicalDeleteSubTree(std::u16string_view path) {
  const std::u16string top = AbsoluteKeyPath(path);
  if (AutoReload() && !IsUpdating()) Reload();
  for (const std::u16string& section : FIniFile->ReadSections()) {
    if (top.empty() || IsInSubTree(section, top)) FIniFile->EraseSection(section);
  }
  FlushIfNeeded();
}

void TVlCustomAppIniStorage::EnumFolderNames(std::u16string_view path,
                                             std::vector<std::u16string>& names,
                                             bool reportListAsValue) {
  const std::u16string base = AbsoluteKeyPath(path);
  ReloadIfNeeded();
  for (const std::u16string& section : FIniFile->ReadSections()) {
    std::u16string_view name = section;
    if (!base.empty()) {
      if (!StartsWithFolder(name, base)) continue;
    }
    if (reportListAsValue && FIniFile->ValueExists(section, u"Count")) continue;
    if (!base.empty()) name.remove_prefix(base.size() + 1);
    name = name.substr(0, name.find(u'\\'));
    if (Contains(names, name)) continue;
    if (base.empty() && SameText(name, FDefaultSection)) continue;
    names.emplace_back(name);
  }
}

void TVlCustomAppIniStorage::EnumValueNames(std::u16string_view path,
                                            std::vector<std::u16string>& names,
                                            bool reportListAsValue) {
  const bool isList = reportListAsValue && ListStored(path, u"Item");
  std::u16string section = AbsoluteKeyPath(path);
  if (section.empty()) section = FDefaultSection;
  ReloadIfNeeded();
  names = FIniFile->ReadSectionValues(section);
  for (size_t i = names.size(); i-- > 0;) {
    std::u16string& name = names[i];
    const size_t equals = name.find(u'=');
    name = equals == std::u16string::npos ? std::u16string() : name.substr(0, equals);
    if (isList && (SameText(name, u"Count") || IsListItemName(name))) {
      names.erase(names.begin() + std::ptrdiff_t(i));
    }
  }
  if (isList) names.emplace_back();
}

// TVlAppIniFileStorage --------------------------------------------------------------------

TVlAppIniFileStorage::TVlAppIniFileStorage(QObject* owner) : TVlCustomAppIniStorage(owner) {}

TVlAppIniFileStorage::~TVlAppIniFileStorage() { FlushOnDestroyNow(); }

void TVlAppIniFileStorage::ClearContent() {
  FIniFile->Clear();
  FIniFile->ResetModified();
}

void TVlAppIniFileStorage::SaveContentToFile() {
  FIniFile->Rename(FullFileName(), false);
  FIniFile->UpdateFile();
}

void TVlAppIniFileStorage::LoadContentFromFile() { FIniFile->Rename(FullFileName(), true); }

}  // namespace veltrum::storage
