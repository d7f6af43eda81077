// The registry store's primitives over the registry routines.
#include "storage/VlAppRegistryStorage.h"

#include "platform/pure/MessageText.h"
#include "platform/pure/ShownInput.h"
#include "storage/detail/ExtendedFloat.h"
#include "storage/utils/VcStrings.h"

namespace veltrum::storage {
namespace {

constexpr std::u16string_view kOldDefaultRoot = u"Software\\%COMPANY_NAME%\\%APPL_NAME%";

bool IsCountName(std::u16string_view name) { return SameText(name, u"Count"); }

// A path from the store's root. Appended, not prefixed: a text put in front of a
// temporary string is what GCC 12's -Wrestrict misreads as an overlapping copy.
std::u16string Rooted(std::u16string_view path) {
  std::u16string rooted = u"\\";
  rooted += path;
  return rooted;
}

}  // namespace

TVlAppRegistryStorage::TVlAppRegistryStorage(QObject* owner)
    : TVlCustomAppStorage(owner, std::make_unique<TVlAppRegistryStorageOptions>()) {}

TVlAppRegistryStorage::~TVlAppRegistryStorage() { FlushOnDestroyNow(); }

void TVlAppRegistryStorage::Loaded() {
  TVlCustomAppStorage::Loaded();
  SetUseOldDefaultRoot(FUseOldDefaultRoot);
  SetRoot(Root());
}

void TVlAppRegistryStorage::SetRoot(std::u16string_view value) {
  TVlCustomAppStorage::SetRoot(value);
  if (Root() == u"%NONE%") return TVlCustomAppStorage::SetRoot(u"");
  bool changed = false;
  const std::u16string translated = ActiveTranslateStringEngine().TranslateString(Root(), changed);
  if (changed) SetRoot(translated);
}

void TVlAppRegistryStorage::SetUseOldDefaultRoot(bool value) {
  FUseOldDefaultRoot = value;
  if (value) SetRoot(kOldDefaultRoot);
}

template <class T, class Read>
T TVlAppRegistryStorage::ReadOrDefault(T defaultValue, Read&& read) {
  try {
    return read();
  } catch (const EVcRegistryError&) {
    if (StorageOptions().DefaultIfReadConvertError()) return defaultValue;
    throw;
  }
}

void TVlAppRegistryStorage::EnsureKeyExists(std::u16string_view key) {
  if (RegistryKeyExists(FRegHKEY, key)) return;
  if (RegistryCreateKey(FRegHKEY, key) != ERROR_SUCCESS) {
    throw EVLException(platform::Said("Unable to create key '%1'").Text(platform::ShownInput(ToUtf8(key))));
  }
}

void TVlAppRegistryStorage::EnumFolderNames(std::u16string_view path, std::vector<std::u16string>& names,
                                            bool reportListAsValue) {
  std::vector<std::u16string> keys;
  if (!RegistryEnumKeyNames(FRegHKEY, AbsoluteKeyPath(path), keys)) return;
  for (const std::u16string& name : keys) {
    // A list counts as a value, not as a folder.
    if (reportListAsValue && ListStored(Rooted(NormalizePaths({path, name})))) continue;
    names.push_back(name);
  }
}

void TVlAppRegistryStorage::EnumValueNames(std::u16string_view path, std::vector<std::u16string>& names,
                                           bool reportListAsValue) {
  const bool list = reportListAsValue && ListStored(std::u16string(u"\\") + std::u16string(path));
  if (list) names.emplace_back();
  std::vector<std::u16string> values;
  if (!RegistryEnumValueNames(FRegHKEY, AbsoluteKeyPath(path), values)) return;
  for (const std::u16string& name : values) {
    if (list && (IsCountName(name) || IsListItemName(name))) continue;
    names.push_back(name);
  }
}

bool TVlAppRegistryStorage::PhysicalIsFolder(std::u16string_view path, bool listIsValue) {
  std::vector<std::u16string> values;
  if (!RegistryEnumValueNames(FRegHKEY, AbsoluteKeyPath(path), values)) return false;
  const bool hasCount = std::any_of(values.begin(), values.end(), IsCountName);
  if (!listIsValue || !hasCount) return true;
  return std::any_of(values.begin(), values.end(),
                     [](const std::u16string& name) { return !IsCountName(name) && !IsListItemName(name); });
}

bool TVlAppRegistryStorage::PhysicalPathExists(std::u16string_view path) {
  std::u16string key, name;
  SplitKeyPath(path, key, name);
  return RegistryKeyExists(FRegHKEY, key + u"\\" + name);
}

bool TVlAppRegistryStorage::PhysicalValueStored(std::u16string_view path) {
  std::u16string key, name;
  SplitKeyPath(path, key, name);
  if (!RegistryKeyExists(FRegHKEY, key)) return false;
  uint32_t type = REG_NONE;
  return RegistryValueType(FRegHKEY, key, name, type);
}

void TVlAppRegistryStorage::PhysicalDeleteValue(std::u16string_view path) {
  if (!ValueStored(Rooted(path))) return;
  std::u16string key, name;
  SplitKeyPath(path, key, name);
  RegistryDeleteValue(FRegHKEY, key, name);
}

void TVlAppRegistryStorage::PhysicalDeleteSubTree(std::u16string_view path) {
  const std::u16string key = AbsoluteKeyPath(path);
  if (RegistryKeyExists(FRegHKEY, key)) RegistryDeleteKeyTree(FRegHKEY, key);
}

int32_t TVlAppRegistryStorage::PhysicalReadInteger(std::u16string_view path, int32_t defaultValue) {
  std::u16string key, name;
  SplitKeyPath(path, key, name);
  return ReadOrDefault(defaultValue, [&] { return RegistryReadIntegerOr(FRegHKEY, key, name, defaultValue); });
}

void TVlAppRegistryStorage::PhysicalWriteInteger(std::u16string_view path, int32_t value) {
  std::u16string key, name;
  SplitKeyPath(path, key, name);
  EnsureKeyExists(key);
  RegistryWriteInteger(FRegHKEY, key, name, value);
}

bool TVlAppRegistryStorage::PhysicalReadBoolean(std::u16string_view path, bool defaultValue) {
  std::u16string key, name;
  SplitKeyPath(path, key, name);
  return ReadOrDefault(defaultValue, [&] { return RegistryReadBoolOr(FRegHKEY, key, name, defaultValue); });
}

void TVlAppRegistryStorage::PhysicalWriteBoolean(std::u16string_view path, bool value) {
  std::u16string key, name;
  SplitKeyPath(path, key, name);
  EnsureKeyExists(key);
  RegistryWriteBool(FRegHKEY, key, name, value);
}

double TVlAppRegistryStorage::PhysicalReadFloat(std::u16string_view path, double defaultValue) {
  std::u16string key, name;
  SplitKeyPath(path, key, name);
  return ReadOrDefault(defaultValue, [&]() -> double {
    uint32_t type = REG_NONE;
    if (RegistryValueType(FRegHKEY, key, name, type) && type != REG_BINARY) {
      throw EVcRegistryError(platform::Said("\"%1\\%2\" is of wrong kind or size")
                                 .Text(platform::ShownInput(ToUtf8(u"\\" + key)))
                                 .Text(platform::ShownInput(ToUtf8(name))));
    }
    detail::Extended80 bytes{};
    if (RegistryReadBinary(FRegHKEY, key, name, bytes) < bytes.size()) return defaultValue;
    return detail::ExtendedToDouble(bytes).value_or(defaultValue);
  });
}

void TVlAppRegistryStorage::PhysicalWriteFloat(std::u16string_view path, double value) {
  std::u16string key, name;
  SplitKeyPath(path, key, name);
  EnsureKeyExists(key);
  const detail::Extended80 bytes = detail::DoubleToExtended(value);
  RegistryWriteBinary(FRegHKEY, key, name, bytes);
}

std::u16string TVlAppRegistryStorage::PhysicalReadString(std::u16string_view path,
                                                         std::u16string_view defaultValue) {
  std::u16string key, name;
  SplitKeyPath(path, key, name);
  return ReadOrDefault(std::u16string(defaultValue),
                       [&] { return RegistryReadStringOr(FRegHKEY, key, name, defaultValue); });
}

void TVlAppRegistryStorage::PhysicalWriteString(std::u16string_view path, std::u16string_view value) {
  std::u16string key, name;
  SplitKeyPath(path, key, name);
  EnsureKeyExists(key);
  RegistryWriteString(FRegHKEY, key, name, value);
}

std::u16string TVlAppRegistryStorage::PhysicalReadWideString(std::u16string_view path,
                                                             std::u16string_view defaultValue) {
  std::u16string key, name;
  SplitKeyPath(path, key, name);
  return ReadOrDefault(std::u16string(defaultValue),
                       [&] { return RegistryReadWideStringOr(FRegHKEY, key, name, defaultValue); });
}

void TVlAppRegistryStorage::PhysicalWriteWideString(std::u16string_view path, std::u16string_view value) {
  std::u16string key, name;
  SplitKeyPath(path, key, name);
  EnsureKeyExists(key);
  RegistryWriteWideString(FRegHKEY, key, name, value);
}

int TVlAppRegistryStorage::PhysicalReadBinary(std::u16string_view path, std::span<uint8_t> buffer) {
  std::u16string key, name;
  SplitKeyPath(path, key, name);
  return int(RegistryReadBinary(FRegHKEY, key, name, buffer));
}

void TVlAppRegistryStorage::PhysicalWriteBinary(std::u16string_view path, std::span<const uint8_t> buffer) {
  std::u16string key, name;
  SplitKeyPath(path, key, name);
  EnsureKeyExists(key);
  RegistryWriteBinary(FRegHKEY, key, name, buffer);
}

}  // namespace veltrum::storage
