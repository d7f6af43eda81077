// TVlAppRegistryStorage: the settings store over the registry of platform/ (a file-backed
// key/value store of the current user here). A store path is a key below Root under the
// root key RegRoot; its last segment is the value name. Writes go through at once; flush
// and reload do nothing. Integers and Booleans are DWORDs, strings REG_SZ, binary blocks
// and floats REG_BINARY (a float as the 10 bytes of the 80-bit extended form).
//
// Root may hold %NAME% macros (expanded when set) and "%NONE%" for the empty root.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "storage/VlAppStorage.h"
#include "storage/utils/VcRegistry.h"

namespace veltrum::storage {

class TVlAppRegistryStorageOptions : public TVlAppStorageOptions {};

class TVlAppRegistryStorage : public TVlCustomAppStorage {
 public:
  explicit TVlAppRegistryStorage(QObject* owner = nullptr);
  ~TVlAppRegistryStorage() override;

  void Loaded() override;

  TVlRegKey RegRoot() const { return TVlRegKey(FRegHKEY - HKEY_CLASSES_ROOT); }
  void SetRegRoot(TVlRegKey value) { FRegHKEY = HKEY_CLASSES_ROOT + HKEY(value); }
  // Normalises the path, maps "%NONE%" to the empty root and expands macros.
  void SetRoot(std::u16string_view value);
  bool UseOldDefaultRoot() const { return FUseOldDefaultRoot; }
  // True also sets Root to "Software\%COMPANY_NAME%\%APPL_NAME%".
  void SetUseOldDefaultRoot(bool value);

 protected:
  void EnumFolderNames(std::u16string_view path, std::vector<std::u16string>& names,
                       bool reportListAsValue) override;
  void EnumValueNames(std::u16string_view path, std::vector<std::u16string>& names,
                      bool reportListAsValue) override;
  bool PhysicalIsFolder(std::u16string_view path, bool listIsValue) override;
  bool PhysicalPathExists(std::u16string_view path) override;
  bool PhysicalValueStored(std::u16string_view path) override;
  void PhysicalDeleteValue(std::u16string_view path) override;
  void PhysicalDeleteSubTree(std::u16string_view path) override;
  int32_t PhysicalReadInteger(std::u16string_view path, int32_t defaultValue) override;
  void PhysicalWriteInteger(std::u16string_view path, int32_t value) override;
  double PhysicalReadFloat(std::u16string_view path, double defaultValue) override;
  void PhysicalWriteFloat(std::u16string_view path, double value) override;
  std::u16string PhysicalReadString(std::u16string_view path, std::u16string_view defaultValue) override;
  void PhysicalWriteString(std::u16string_view path, std::u16string_view value) override;
  std::u16string PhysicalReadWideString(std::u16string_view path, std::u16string_view defaultValue) override;
  void PhysicalWriteWideString(std::u16string_view path, std::u16string_view value) override;
  int PhysicalReadBinary(std::u16string_view path, std::span<uint8_t> buffer) override;
  void PhysicalWriteBinary(std::u16string_view path, std::span<const uint8_t> buffer) override;
  bool PhysicalReadBoolean(std::u16string_view path, bool defaultValue) override;
  void PhysicalWriteBoolean(std::u16string_view path, bool value) override;

 private:
  void EnsureKeyExists(std::u16string_view key);
  // Runs a read; registry errors give the default when the options say so.
  template <class T, class Read>
  T ReadOrDefault(T defaultValue, Read&& read);

  HKEY FRegHKEY = HKEY_CURRENT_USER;
  bool FUseOldDefaultRoot = false;
};

}  // namespace veltrum::storage
