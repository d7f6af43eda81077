// Registry routines: a value addressed by root key, key path and value name, read and
// written with type conversion; missing keys are created on writing; values and whole
// key trees can be deleted. Below them lies the file-backed registry of the current
// user (detail/RegistryFile.h): every root is kept there, so a key written under one
// root reads back under it.
//
// Routines that take a RaiseOnError flag raise EVcRegistryError when it is set and
// return false otherwise; the "Or" routines never raise.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "storage/utils/Exceptions.h"

namespace veltrum::storage {

using HKEY = std::uintptr_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;
inline constexpr HKEY HKEY_PERFORMANCE_DATA = 0x80000004u;
inline constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;
inline constexpr HKEY HKEY_DYN_DATA = 0x80000006u;

inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;
inline constexpr std::uint32_t REG_MULTI_SZ = 7;
inline constexpr std::uint32_t REG_QWORD = 11;

// A set of value types (bit n = type n, 0..15).
using TRegTypes = std::uint16_t;
constexpr TRegTypes RegType(std::uint32_t type) { return static_cast<TRegTypes>(1u << type); }

inline constexpr std::uint32_t KEY_READ = 0x20019;
inline constexpr std::uint32_t KEY_WRITE = 0x20006;
inline constexpr std::uint32_t KEY_SET_VALUE = 0x0002;
inline constexpr std::uint32_t KEY_ALL_ACCESS = 0xF003F;
inline constexpr std::uint32_t KEY_WOW64_64KEY = 0x0100;
inline constexpr std::uint32_t KEY_WOW64_32KEY = 0x0200;

inline constexpr std::uint32_t ERROR_SUCCESS = 0;
inline constexpr std::uint32_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr std::uint32_t ERROR_WRITE_FAULT = 29;

// An open key: its root and its path relative to the root.
struct TRegistryKey {
  HKEY Root = 0;
  std::u16string Path;
};

// The long name of a predefined root ("HKEY_CURRENT_USER"); others as "$%.16x".
std::u16string RegistryRootName(HKEY RootKey);
// Strips one leading "\" and a leading root name ("HKEY_CURRENT_USER\", "HKCU\", case
// as written); a root name of another root raises ""%s" does not match RootKey".
std::u16string RegistryRelativeKey(HKEY RootKey, std::u16string_view Key);
// One view only here: the mask unchanged.
std::uint32_t RegistryViewAccess(std::uint32_t Access);

std::uint32_t RegistryOpenKey(HKEY RootKey, std::u16string_view Key, std::uint32_t Options,
                              std::uint32_t Access, TRegistryKey& OpenedKey);
std::uint32_t RegistryQueryValue(const TRegistryKey& Key, std::u16string_view Name, std::uint32_t& Type,
                                 std::vector<std::uint8_t>& Data);
std::uint32_t RegistrySetValue(const TRegistryKey& Key, std::u16string_view Name, std::uint32_t Type,
                               std::span<const std::uint8_t> Data);

bool RegistryKeyExists(HKEY RootKey, std::u16string_view Key);
std::uint32_t RegistryCreateKey(HKEY RootKey, std::u16string_view Key);
bool RegistryValueType(HKEY RootKey, std::u16string_view Key, std::u16string_view Name, std::uint32_t& Type);
bool RegistryDeleteValue(HKEY RootKey, std::u16string_view Key, std::u16string_view Name);
bool RegistryDeleteKeyTree(HKEY RootKey, std::u16string_view Key);

bool RegistryGetData(HKEY RootKey, std::u16string_view Key, std::u16string_view Name, TRegTypes AllowedTypes,
                     std::size_t MaxSize, std::uint32_t& Type, std::span<std::uint8_t> Buffer,
                     std::size_t& Size, bool RaiseOnError);
bool RegistryGetString(HKEY RootKey, std::u16string_view Key, std::u16string_view Name, bool AcceptMultiSz,
                       std::u16string& Text, bool RaiseOnError);
bool RegistryTryReadInteger(HKEY RootKey, std::u16string_view Key, std::u16string_view Name,
                            std::int32_t& Value, bool RaiseOnError);
std::int32_t RegistryReadIntegerOr(HKEY RootKey, std::u16string_view Key, std::u16string_view Name,
                                   std::int32_t Default);
bool RegistryReadBoolOr(HKEY RootKey, std::u16string_view Key, std::u16string_view Name, bool Default);
bool RegistryTryReadString(HKEY RootKey, std::u16string_view Key, std::u16string_view Name,
                           std::u16string& Text, bool RaiseOnError);
std::u16string RegistryReadString(HKEY RootKey, std::u16string_view Key, std::u16string_view Name);
std::u16string RegistryReadStringOr(HKEY RootKey, std::u16string_view Key, std::u16string_view Name,
                                    std::u16string_view Default);
// Strings are UTF-16 already: the wide forms are the same routines.
inline bool RegistryTryReadWideString(HKEY RootKey, std::u16string_view Key, std::u16string_view Name,
                                      std::u16string& Text, bool RaiseOnError) {
  return RegistryTryReadString(RootKey, Key, Name, Text, RaiseOnError);
}
inline std::u16string RegistryReadWideStringOr(HKEY RootKey, std::u16string_view Key, std::u16string_view Name,
                                               std::u16string_view Default) {
  return RegistryReadStringOr(RootKey, Key, Name, Default);
}
bool RegistryTryReadBinary(HKEY RootKey, std::u16string_view Key, std::u16string_view Name,
                           std::span<std::uint8_t> Buffer, std::size_t& Size, bool RaiseOnError);
std::size_t RegistryReadBinary(HKEY RootKey, std::u16string_view Key, std::u16string_view Name,
                               std::span<std::uint8_t> Buffer);

void RegistrySetData(HKEY RootKey, std::u16string_view Key, std::u16string_view Name, std::uint32_t Type,
                     std::span<const std::uint8_t> Data);
void RegistryWriteString(HKEY RootKey, std::u16string_view Key, std::u16string_view Name,
                         std::u16string_view Text);
void RegistryWriteStringAs(HKEY RootKey, std::u16string_view Key, std::u16string_view Name,
                           std::uint32_t Type, std::u16string_view Text);
inline void RegistryWriteWideString(HKEY RootKey, std::u16string_view Key, std::u16string_view Name,
                                    std::u16string_view Text) {
  RegistryWriteString(RootKey, Key, Name, Text);
}
inline void RegistryWriteWideStringAs(HKEY RootKey, std::u16string_view Key, std::u16string_view Name,
                                      std::uint32_t Type, std::u16string_view Text) {
  RegistryWriteStringAs(RootKey, Key, Name, Type, Text);
}
void RegistryWriteInteger(HKEY RootKey, std::u16string_view Key, std::u16string_view Name, std::int32_t Value);
void RegistryWriteIntegerAs(HKEY RootKey, std::u16string_view Key, std::u16string_view Name,
                            std::uint32_t Type, std::int32_t Value);
void RegistryWriteCardinalAs(HKEY RootKey, std::u16string_view Key, std::u16string_view Name,
                             std::uint32_t Type, std::uint32_t Value);
void RegistryWriteBool(HKEY RootKey, std::u16string_view Key, std::u16string_view Name, bool Value);
void RegistryWriteBinary(HKEY RootKey, std::u16string_view Key, std::u16string_view Name,
                         std::span<const std::uint8_t> Data);

}  // namespace veltrum::storage

namespace veltrum::storage {

// The names of a key's direct subkeys and of its values (added to Names); false when
// the key does not exist.
bool RegistryEnumKeyNames(HKEY RootKey, std::u16string_view Key, std::vector<std::u16string>& Names);
bool RegistryEnumValueNames(HKEY RootKey, std::u16string_view Key, std::vector<std::u16string>& Names);

}  // namespace veltrum::storage
