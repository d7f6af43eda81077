#include "storage/utils/VcRegistry.h"

#include <cstdio>
#include <cstring>

#include "platform/pure/MessageText.h"
#include "platform/pure/ShownInput.h"
#include "storage/utils/VcBase.h"
#include "storage/utils/VcStrings.h"
#include "storage/utils/detail/RegistryFile.h"

namespace veltrum::storage {
namespace {

struct RootName {
  const char16_t* Name;
  HKEY Root;
};

// Long names first, then the short ones; the first match decides.
constexpr RootName kRootNames[] = {
    {u"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},     {u"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {u"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},   {u"HKEY_USERS", HKEY_USERS},
    {u"HKEY_PERFORMANCE_DATA", HKEY_PERFORMANCE_DATA}, {u"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
    {u"HKEY_DYN_DATA", HKEY_DYN_DATA},              {u"HKCR", HKEY_CLASSES_ROOT},
    {u"HKCU", HKEY_CURRENT_USER},                   {u"HKLM", HKEY_LOCAL_MACHINE},
    {u"HKUS", HKEY_USERS},                          {u"HKPD", HKEY_PERFORMANCE_DATA},
    {u"HKCC", HKEY_CURRENT_CONFIG},                 {u"HKDD", HKEY_DYN_DATA}};

// The key's place in the registry file: root name + "\" + relative path, without a
// trailing backslash.
std::u16string FullPath(HKEY root, std::u16string_view relative) {
  std::u16string path = RegistryRootName(root);
  while (!relative.empty() && relative.back() == u'\\') relative.remove_suffix(1);
  if (!relative.empty()) path += u'\\' + std::u16string(relative);
  return path;
}

// A key (and a value's name) as the registry's messages show them.
std::string KeyText(HKEY root, std::u16string_view key) {
  return platform::ShownInput(ToUtf8(RegistryRootName(root) + u"\\" + std::u16string(key)));
}
std::string ShownName(std::u16string_view name) { return platform::ShownInput(ToUtf8(name)); }

[[noreturn]] void ReadError(HKEY root, std::u16string_view key) {
  throw EVcRegistryError(platform::Said("Unable to open key \"%1\" for read").Text(KeyText(root, key)));
}
[[noreturn]] void WriteError(HKEY root, std::u16string_view key) {
  throw EVcRegistryError(platform::Said("Unable to open key \"%1\" for write").Text(KeyText(root, key)));
}
[[noreturn]] void ValueError(HKEY root, std::u16string_view key, std::u16string_view name) {
  throw EVcRegistryError(platform::Said("Unable to open key \"%1\" and access value \"%2\"")
                             .Text(KeyText(root, key))
                             .Text(ShownName(name)));
}
[[noreturn]] void KindError(HKEY root, std::u16string_view key, std::u16string_view name) {
  throw EVcRegistryError(
      platform::Said("\"%1\\%2\" is of wrong kind or size").Text(KeyText(root, key)).Text(ShownName(name)));
}

const detail::RegistryValue* FindValue(detail::RegistryKey& key, std::u16string_view name) {
  const auto found = key.Values.find(StrUpper(name));
  return found == key.Values.end() ? nullptr : &found->second;
}

std::vector<std::uint8_t> TextBytes(std::u16string_view text) {
  std::vector<std::uint8_t> bytes((text.size() + 1) * 2, 0);
  std::memcpy(bytes.data(), text.data(), text.size() * 2);
  return bytes;
}

std::vector<std::uint8_t> LittleEndian(std::uint64_t value, std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
  return bytes;
}

// Opens a key whose path is relative to its root already.
bool OpenRelative(HKEY root, const std::u16string& relative, TRegistryKey& key) {
  detail::RegistryFile file;
  if (file.Find(FullPath(root, relative)) == nullptr) return false;
  key = TRegistryKey{root, relative};
  return true;
}

bool DeleteTree(detail::RegistryFile& file, const std::u16string& path) {
  const std::vector<std::u16string> subKeys = file.SubKeys(path);
  for (auto it = subKeys.rbegin(); it != subKeys.rend(); ++it)
    if (!DeleteTree(file, path + u"\\" + *it)) return false;
  return file.Erase(path);
}

}  // namespace

std::u16string RegistryRootName(HKEY RootKey) {
  for (int i = 0; i < 7; ++i)
    if (kRootNames[i].Root == RootKey) return kRootNames[i].Name;
  char text[24];
  std::snprintf(text, sizeof text, "$%.16llx", static_cast<unsigned long long>(RootKey));
  return FromAscii(text);
}

std::u16string RegistryRelativeKey(HKEY RootKey, std::u16string_view Key) {
  std::u16string_view path = Key;
  if (!path.empty() && path.front() == u'\\') path.remove_prefix(1);
  for (const RootName& entry : kRootNames) {
    const std::u16string_view name = entry.Name;
    if (path.size() > name.size() && path.starts_with(name) && path[name.size()] == u'\\') {
      if (entry.Root != RootKey)
        throw EVcRegistryError(u"\"" + std::u16string(Key) + u"\" does not match RootKey");
      return std::u16string(path.substr(name.size() + 1));
    }
  }
  return std::u16string(path);
}

std::uint32_t RegistryViewAccess(std::uint32_t Access) { return Access; }

std::uint32_t RegistryOpenKey(HKEY RootKey, std::u16string_view Key, std::uint32_t, std::uint32_t Access,
                              TRegistryKey& OpenedKey) {
  RegistryViewAccess(Access);
  return OpenRelative(RootKey, RegistryRelativeKey(RootKey, Key), OpenedKey) ? ERROR_SUCCESS
                                                                             : ERROR_FILE_NOT_FOUND;
}

std::uint32_t RegistryQueryValue(const TRegistryKey& Key, std::u16string_view Name, std::uint32_t& Type,
                                 std::vector<std::uint8_t>& Data) {
  detail::RegistryFile file;
  detail::RegistryKey* key = file.Find(FullPath(Key.Root, Key.Path));
  const detail::RegistryValue* value = key != nullptr ? FindValue(*key, Name) : nullptr;
  if (value == nullptr) return ERROR_FILE_NOT_FOUND;
  Type = value->Type;
  Data = value->Data;
  return ERROR_SUCCESS;
}

std::uint32_t RegistrySetValue(const TRegistryKey& Key, std::u16string_view Name, std::uint32_t Type,
                               std::span<const std::uint8_t> Data) {
  detail::RegistryFile file;
  detail::RegistryKey* key = file.Find(FullPath(Key.Root, Key.Path));
  if (key == nullptr) return ERROR_FILE_NOT_FOUND;
  key->Values[StrUpper(Name)] = detail::RegistryValue{std::u16string(Name), Type, {Data.begin(), Data.end()}};
  return file.Save() ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

bool RegistryKeyExists(HKEY RootKey, std::u16string_view Key) {
  TRegistryKey key;
  return RegistryOpenKey(RootKey, Key, 0, KEY_READ, key) == ERROR_SUCCESS;
}

std::uint32_t RegistryCreateKey(HKEY RootKey, std::u16string_view Key) {
  detail::RegistryFile file;
  file.Create(FullPath(RootKey, RegistryRelativeKey(RootKey, Key)));
  return file.Save() ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

bool RegistryValueType(HKEY RootKey, std::u16string_view Key, std::u16string_view Name, std::uint32_t& Type) {
  Type = REG_NONE;
  TRegistryKey key;
  std::vector<std::uint8_t> data;
  return RegistryOpenKey(RootKey, Key, 0, KEY_READ, key) == ERROR_SUCCESS &&
         RegistryQueryValue(key, Name, Type, data) == ERROR_SUCCESS;
}

bool RegistryDeleteValue(HKEY RootKey, std::u16string_view Key, std::u16string_view Name) {
  const std::u16string relative = RegistryRelativeKey(RootKey, Key);
  detail::RegistryFile file;
  detail::RegistryKey* key = file.Find(FullPath(RootKey, relative));
  if (key == nullptr) WriteError(RootKey, relative);
  if (key->Values.erase(StrUpper(Name)) == 0 || !file.Save()) ValueError(RootKey, relative, Name);
  return true;
}

bool RegistryDeleteKeyTree(HKEY RootKey, std::u16string_view Key) {
  const std::u16string relative = RegistryRelativeKey(RootKey, Key);
  detail::RegistryFile file;
  const std::u16string path = FullPath(RootKey, relative);
  if (file.Find(path) == nullptr) WriteError(RootKey, relative);
  return DeleteTree(file, path) && file.Save();
}

bool RegistryGetData(HKEY RootKey, std::u16string_view Key, std::u16string_view Name, TRegTypes AllowedTypes,
                     std::size_t MaxSize, std::uint32_t& Type, std::span<std::uint8_t> Buffer,
                     std::size_t& Size, bool RaiseOnError) {
  const std::u16string relative = RegistryRelativeKey(RootKey, Key);
  TRegistryKey key;
  if (!OpenRelative(RootKey, relative, key)) {
    if (RaiseOnError) ReadError(RootKey, relative);
    return false;
  }
  std::vector<std::uint8_t> data;
  if (RegistryQueryValue(key, Name, Type, data) != ERROR_SUCCESS) {
    if (RaiseOnError) ValueError(RootKey, relative, Name);
    return false;
  }
  const bool allowed = Type < 16 && (AllowedTypes & RegType(Type)) != 0;
  if (!allowed || data.size() > MaxSize || data.size() > Buffer.size()) {
    if (RaiseOnError) KindError(RootKey, relative, Name);
    return false;
  }
  std::copy(data.begin(), data.end(), Buffer.begin());
  Size = data.size();
  return true;
}

bool RegistryGetString(HKEY RootKey, std::u16string_view Key, std::u16string_view Name, bool AcceptMultiSz,
                       std::u16string& Text, bool RaiseOnError) {
  Text.clear();
  const std::u16string relative = RegistryRelativeKey(RootKey, Key);
  TRegistryKey key;
  if (!OpenRelative(RootKey, relative, key)) {
    if (RaiseOnError) ReadError(RootKey, relative);
    return false;
  }
  std::uint32_t type = REG_NONE;
  std::vector<std::uint8_t> data;
  if (RegistryQueryValue(key, Name, type, data) != ERROR_SUCCESS) {
    if (RaiseOnError) ValueError(RootKey, relative, Name);
    return false;
  }
  const bool allowed = type == REG_SZ || type == REG_EXPAND_SZ || type == REG_BINARY ||
                       (AcceptMultiSz && type == REG_MULTI_SZ);
  if (!allowed) {
    if (RaiseOnError) KindError(RootKey, relative, Name);
    return false;
  }
  Text.resize(data.size() / 2);
  std::memcpy(Text.data(), data.data(), Text.size() * 2);
  // Drop the terminating NUL (and, for a multi-string, keep its inner separators).
  if (!Text.empty() && Text.back() == u'\0') Text.pop_back();
  if (type != REG_MULTI_SZ) StrResetLength(Text);
  return true;
}

bool RegistryTryReadInteger(HKEY RootKey, std::u16string_view Key, std::u16string_view Name,
                            std::int32_t& Value, bool RaiseOnError) {
  std::uint32_t type = REG_NONE;
  RegistryValueType(RootKey, Key, Name, type);
  std::int64_t number = 0;
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    const std::u16string text = RegistryReadString(RootKey, Key, Name);
    if (!TryStrToInt64(text, number)) {
      if (RaiseOnError) throw NotAnInteger(text);
      return false;
    }
  } else {
    std::uint8_t buffer[8] = {};
    std::size_t size = 0;
    if (!RegistryGetData(RootKey, Key, Name, RegType(REG_BINARY) | RegType(REG_DWORD) | RegType(REG_QWORD), 8,
                         type, buffer, size, RaiseOnError))
      return false;
    std::uint64_t raw = 0;
    for (int i = 7; i >= 0; --i) raw = (raw << 8) | buffer[i];
    number = static_cast<std::int64_t>(raw);
  }
  Value = static_cast<std::int32_t>(static_cast<std::uint32_t>(number));
  return true;
}

std::int32_t RegistryReadIntegerOr(HKEY RootKey, std::u16string_view Key, std::u16string_view Name,
                                   std::int32_t Default) {
  try {
    std::int32_t value = 0;
    return RegistryTryReadInteger(RootKey, Key, Name, value, false) ? value : Default;
  } catch (const std::exception&) {
    return Default;
  }
}

bool RegistryReadBoolOr(HKEY RootKey, std::u16string_view Key, std::u16string_view Name, bool Default) {
  return RegistryReadIntegerOr(RootKey, Key, Name, Default ? 1 : 0) != 0;
}

bool RegistryTryReadString(HKEY RootKey, std::u16string_view Key, std::u16string_view Name,
                           std::u16string& Text, bool RaiseOnError) {
  return RegistryGetString(RootKey, Key, Name, false, Text, RaiseOnError);
}

std::u16string RegistryReadString(HKEY RootKey, std::u16string_view Key, std::u16string_view Name) {
  std::u16string text;
  RegistryTryReadString(RootKey, Key, Name, text, true);
  return text;
}

std::u16string RegistryReadStringOr(HKEY RootKey, std::u16string_view Key, std::u16string_view Name,
                                    std::u16string_view Default) {
  try {
    std::u16string text;
    return RegistryTryReadString(RootKey, Key, Name, text, false) ? text : std::u16string(Default);
  } catch (const std::exception&) {
    return std::u16string(Default);
  }
}

bool RegistryTryReadBinary(HKEY RootKey, std::u16string_view Key, std::u16string_view Name,
                           std::span<std::uint8_t> Buffer, std::size_t& Size, bool RaiseOnError) {
  std::uint32_t type = REG_NONE;
  TRegTypes every = 0;
  for (std::uint32_t t = 1; t <= 11; ++t) every |= RegType(t);
  return RegistryGetData(RootKey, Key, Name, every, Buffer.size(), type, Buffer, Size, RaiseOnError);
}

std::size_t RegistryReadBinary(HKEY RootKey, std::u16string_view Key, std::u16string_view Name,
                               std::span<std::uint8_t> Buffer) {
  std::size_t size = 0;
  RegistryTryReadBinary(RootKey, Key, Name, Buffer, size, true);
  return size;
}

void RegistrySetData(HKEY RootKey, std::u16string_view Key, std::u16string_view Name, std::uint32_t Type,
                     std::span<const std::uint8_t> Data) {
  const std::u16string relative = RegistryRelativeKey(RootKey, Key);
  detail::RegistryFile file;
  detail::RegistryKey& key = file.Create(FullPath(RootKey, relative));
  key.Values[StrUpper(Name)] = detail::RegistryValue{std::u16string(Name), Type, {Data.begin(), Data.end()}};
  if (!file.Save()) WriteError(RootKey, relative);
}

void RegistryWriteString(HKEY RootKey, std::u16string_view Key, std::u16string_view Name,
                         std::u16string_view Text) {
  RegistryWriteStringAs(RootKey, Key, Name, REG_SZ, Text);
}

void RegistryWriteStringAs(HKEY RootKey, std::u16string_view Key, std::u16string_view Name,
                           std::uint32_t Type, std::u16string_view Text) {
  if (Type != REG_SZ && Type != REG_EXPAND_SZ && Type != REG_BINARY)
    KindError(RootKey, RegistryRelativeKey(RootKey, Key), Name);
  RegistrySetData(RootKey, Key, Name, Type, TextBytes(Text));
}

void RegistryWriteInteger(HKEY RootKey, std::u16string_view Key, std::u16string_view Name, std::int32_t Value) {
  RegistryWriteIntegerAs(RootKey, Key, Name, REG_DWORD, Value);
}

void RegistryWriteIntegerAs(HKEY RootKey, std::u16string_view Key, std::u16string_view Name,
                            std::uint32_t Type, std::int32_t Value) {
  if (Type == REG_SZ || Type == REG_EXPAND_SZ)
    return RegistryWriteStringAs(RootKey, Key, Name, Type, FromAscii(std::to_string(Value)));
  if (Type != REG_BINARY && Type != REG_DWORD && Type != REG_QWORD)
    KindError(RootKey, RegistryRelativeKey(RootKey, Key), Name);
  const auto extended = static_cast<std::uint64_t>(static_cast<std::int64_t>(Value));
  RegistrySetData(RootKey, Key, Name, Type, LittleEndian(extended, Type == REG_QWORD ? 8 : 4));
}

void RegistryWriteCardinalAs(HKEY RootKey, std::u16string_view Key, std::u16string_view Name,
                             std::uint32_t Type, std::uint32_t Value) {
  if (Type == REG_SZ || Type == REG_EXPAND_SZ)
    return RegistryWriteStringAs(RootKey, Key, Name, Type, FromAscii(std::to_string(Value)));
  if (Type != REG_BINARY && Type != REG_DWORD && Type != REG_QWORD)
    KindError(RootKey, RegistryRelativeKey(RootKey, Key), Name);
  RegistrySetData(RootKey, Key, Name, Type, LittleEndian(Value, Type == REG_QWORD ? 8 : 4));
}

void RegistryWriteBool(HKEY RootKey, std::u16string_view Key, std::u16string_view Name, bool Value) {
  RegistryWriteCardinalAs(RootKey, Key, Name, REG_DWORD, Value ? 1 : 0);
}

void RegistryWriteBinary(HKEY RootKey, std::u16string_view Key, std::u16string_view Name,
                         std::span<const std::uint8_t> Data) {
  RegistrySetData(RootKey, Key, Name, REG_BINARY, Data);
}

}  // namespace veltrum::storage

namespace veltrum::storage {

bool RegistryEnumKeyNames(HKEY RootKey, std::u16string_view Key, std::vector<std::u16string>& Names) {
  detail::RegistryFile file;
  const std::u16string path = FullPath(RootKey, RegistryRelativeKey(RootKey, Key));
  if (file.Find(path) == nullptr) return false;
  for (std::u16string& name : file.SubKeys(path)) Names.push_back(std::move(name));
  return true;
}

bool RegistryEnumValueNames(HKEY RootKey, std::u16string_view Key, std::vector<std::u16string>& Names) {
  detail::RegistryFile file;
  detail::RegistryKey* key = file.Find(FullPath(RootKey, RegistryRelativeKey(RootKey, Key)));
  if (key == nullptr) return false;
  for (const auto& [upper, value] : key->Values) Names.push_back(value.Name);
  return true;
}

}  // namespace veltrum::storage
