// TVlCustomAppStorage: the abstract settings store. Values are addressed by backslash
// paths (VlAppStoragePaths.h) and typed: integers, floats, strings, binary blocks,
// date-times, booleans. Three layers:
//   - the public operations resolve the caller's path against the current Path into an
//     absolute path and drop writes when the store is read-only;
//   - the typed layer applies the options (booleans and floats as text, defaults for
//     missing or unconvertible values) and the value-encryption hooks;
//   - the Physical* primitives, implemented by each medium (the INI store).
// Besides: update nesting with deferred flushing, flush and reload entry points, a
// lookup of stored names and a version check that drops outdated subtrees.
//
// UI thread only. A concrete store's destructor calls FlushOnDestroyNow(), since the
// base destructor can no longer reach the medium.
#pragma once

#include <QDateTime>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "storage/VlAppStorageOptions.h"
#include "storage/VlAppStoragePaths.h"
#include "storage/utils/Exceptions.h"
#include "storage/utils/VlTranslateString.h"
#include "storage/utils/VlVcUtils.h"

namespace veltrum::storage {

// A date-time: days since 1899-12-30 (local time), the time of day as the fraction.
using TDateTime = double;

// What GetStoredValues lists.
enum TVlAppStorageEnumOption : unsigned {
  aeoFolders = 1,
  aeoValues = 2,
  aeoReportListAsValue = 4,
  aeoReportRelative = 8,
  aeoRecursive = 16
};
using TVlAppStorageEnumOptions = unsigned;

// One entry of GetStoredValues: mask 1 for a folder, 2 for a value (3 for both).
struct TVlStoredName {
  std::u16string name;
  unsigned mask = 0;
};

class TVlCustomAppStorage : public TVlComponent {
 public:
  using TVlAppStorageCryptEvent = std::function<void(std::u16string& value)>;
  using TVlAppStorageErrorEvent =
      std::function<void(TVlCustomAppStorage& sender, const std::u16string& message)>;

  explicit TVlCustomAppStorage(QObject* owner = nullptr,
                               std::unique_ptr<TVlCustomAppStorageOptions> options = nullptr);
  ~TVlCustomAppStorage() override;

  // Run once after the owner has set the store up (stands for the end of streaming in):
  // reloads unless updating.
  virtual void Loaded();

  // Paths.
  const std::u16string& Path() const { return FCurPath; }
  void SetPath(std::u16string_view value);
  const std::u16string& Root() const { return FRoot; }
  void SetRoot(std::u16string_view value);
  // FRoot + "\" + normalised (Path, path), leading backslashes removed.
  std::u16string AbsoluteKeyPath(std::u16string_view path) const;
  virtual void SplitKeyPath(std::u16string_view path, std::u16string& key,
                            std::u16string& valueName) const;
  virtual std::u16string ItemNameIndexPath(std::u16string_view itemName, int32_t index) const;
  virtual std::u16string GetCharName(char16_t ch) const;
  virtual std::u16string GetIntName(int32_t value) const;
  // Without sub-storages the target is always this store.
  void ResolvePath(std::u16string_view inPath, TVlCustomAppStorage*& targetStore,
                   std::u16string& targetPath);

  // Queries and deletions.
  bool IsFolder(std::u16string_view path, bool listIsValue = true);
  bool PathExists(std::u16string_view path);
  bool ValueStored(std::u16string_view path);
  bool ListStored(std::u16string_view path, std::u16string_view itemName = u"Item");
  void DeleteValue(std::u16string_view path);
  void DeleteSubTree(std::u16string_view path);

  // Typed values. Writes on a read-only store are dropped silently.
  int32_t ReadInteger(std::u16string_view path, int32_t defaultValue = 0);
  void WriteInteger(std::u16string_view path, int32_t value);
  double ReadFloat(std::u16string_view path, double defaultValue = 0);
  void WriteFloat(std::u16string_view path, double value);
  std::u16string ReadString(std::u16string_view path, std::u16string_view defaultValue = {});
  void WriteString(std::u16string_view path, std::u16string_view value);
  int ReadBinary(std::u16string_view path, std::span<uint8_t> buffer);
  void WriteBinary(std::u16string_view path, std::span<const uint8_t> buffer);
  TDateTime ReadDateTime(std::u16string_view path, TDateTime defaultValue = 0);
  void WriteDateTime(std::u16string_view path, TDateTime value);
  bool ReadBoolean(std::u16string_view path, bool defaultValue = false);
  void WriteBoolean(std::u16string_view path, bool value);
  // The caller's path unchanged, straight to the primitives (see PhysicalReadWideString).
  std::u16string ReadWideString(std::u16string_view path, std::u16string_view defaultValue = {});
  void WriteWideString(std::u16string_view path, std::u16string_view value);

  // Update nesting: only the outermost EndUpdate can flush.
  void BeginUpdate();
  void EndUpdate();
  bool IsUpdating() const { return FUpdateCount != 0; }
  int32_t UpdateCount() const { return FUpdateCount; }

  virtual void Flush() {}
  virtual void Reload() {}
  virtual bool ReloadNeeded() const { return FAutoReload && !IsUpdating(); }
  virtual bool FlushNeeded() const { return FAutoFlush && !IsUpdating(); }
  void ReloadIfNeeded();
  void FlushIfNeeded();

  void EnablePropertyValueCrypt() { ++FCryptEnabledStatus; }
  void DisablePropertyValueCrypt() { --FCryptEnabledStatus; }
  bool IsPropertyValueCryptEnabled() const { return FCryptEnabledStatus > 0; }

  // Deletes the subtree Path when the version stored under Path\VersionName differs
  // (DeleteIfNotEqual) or is lower; optionally writes VersionNumber there.
  void CheckDeletePathByVersion(std::u16string_view path, int32_t versionNumber,
                                bool deleteIfNotEqual, bool writeVersionNumber,
                                std::u16string_view versionName = u"Version");
  // The stored names below Path.
  void GetStoredValues(std::u16string_view path, std::vector<TVlStoredName>& names,
                       TVlAppStorageEnumOptions options);

  bool ReadOnly() const { return FReadOnly || IsPhysicalReadOnly(); }
  void SetReadOnly(bool value) { FReadOnly = value; }
  bool AutoFlush() const { return FAutoFlush; }
  void SetAutoFlush(bool value) { FAutoFlush = value; }
  bool AutoReload() const { return FAutoReload; }
  void SetAutoReload(bool value) { FAutoReload = value; }
  bool FlushOnDestroy() const { return FFlushOnDestroy; }
  virtual void SetFlushOnDestroy(bool value) { FFlushOnDestroy = value; }
  bool SynchronizeFlushReload() const { return FSynchronizeFlushReload; }
  void SetSynchronizeFlushReload(bool value) { FSynchronizeFlushReload = value; }

  TVlCustomAppStorageOptions& StorageOptions() { return *FStorageOptions; }
  const TVlCustomAppStorageOptions& StorageOptions() const { return *FStorageOptions; }
  void SetStorageOptions(const TVlCustomAppStorageOptions* value);

  // A macro engine assigned by the user (not owned; forgotten when it is destroyed).
  TVlTranslateString* TranslateStringEngine() const { return FTranslateStringEngine.data(); }
  void SetTranslateStringEngine(TVlTranslateString* value) { FTranslateStringEngine = value; }
  TVlTranslateString& ActiveTranslateStringEngine() const;

  void SetOnEncryptPropertyValue(TVlAppStorageCryptEvent value) {
    FOnEncryptPropertyValue = std::move(value);
  }
  void SetOnDecryptPropertyValue(TVlAppStorageCryptEvent value) {
    FOnDecryptPropertyValue = std::move(value);
  }
  // Receives the message of a failed file write (which never reaches the caller).
  void SetOnError(TVlAppStorageErrorEvent value) { FOnError = std::move(value); }
  const TVlAppStorageErrorEvent& OnError() const { return FOnError; }

  // The text forms of floats and date-times in the default locale (the user's unless
  // the program sets another).
  static std::u16string FloatToStr(double value);
  static double StrToFloat(std::u16string_view text);  // EConvertError when no float

 protected:
  // Enumerations fill (add to) the list.
  virtual void EnumFolderNames(std::u16string_view path, std::vector<std::u16string>& names,
                               bool reportListAsValue) = 0;
  virtual void EnumValueNames(std::u16string_view path, std::vector<std::u16string>& names,
                              bool reportListAsValue) = 0;
  virtual bool PhysicalIsFolder(std::u16string_view path, bool listIsValue) = 0;
  virtual bool PhysicalPathExists(std::u16string_view path) = 0;
  virtual bool PhysicalValueStored(std::u16string_view path) = 0;
  // Whether Path\Count is stored; the item name is not used.
  virtual bool PhysicalListStored(std::u16string_view path, std::u16string_view itemName);
  virtual void PhysicalDeleteValue(std::u16string_view path) = 0;
  virtual void PhysicalDeleteSubTree(std::u16string_view path) = 0;
  virtual int32_t PhysicalReadInteger(std::u16string_view path, int32_t defaultValue) = 0;
  virtual void PhysicalWriteInteger(std::u16string_view path, int32_t value) = 0;
  virtual double PhysicalReadFloat(std::u16string_view path, double defaultValue) = 0;
  virtual void PhysicalWriteFloat(std::u16string_view path, double value) = 0;
  virtual std::u16string PhysicalReadString(std::u16string_view path,
                                            std::u16string_view defaultValue) = 0;
  virtual void PhysicalWriteString(std::u16string_view path, std::u16string_view value) = 0;
  // Reads through the public ReadString (which resolves); writes without resolving.
  virtual std::u16string PhysicalReadWideString(std::u16string_view path,
                                                std::u16string_view defaultValue);
  virtual void PhysicalWriteWideString(std::u16string_view path, std::u16string_view value);
  virtual int PhysicalReadBinary(std::u16string_view path, std::span<uint8_t> buffer) = 0;
  virtual void PhysicalWriteBinary(std::u16string_view path, std::span<const uint8_t> buffer) = 0;
  virtual TDateTime PhysicalReadDateTime(std::u16string_view path, TDateTime defaultValue);
  virtual void PhysicalWriteDateTime(std::u16string_view path, TDateTime value);
  virtual bool PhysicalReadBoolean(std::u16string_view path, bool defaultValue);
  virtual void PhysicalWriteBoolean(std::u16string_view path, bool value);

  virtual int32_t TypedReadInteger(std::u16string_view path, int32_t defaultValue);
  virtual void TypedWriteInteger(std::u16string_view path, int32_t value);
  virtual double TypedReadFloat(std::u16string_view path, double defaultValue);
  virtual void TypedWriteFloat(std::u16string_view path, double value);
  virtual std::u16string TypedReadString(std::u16string_view path,
                                         std::u16string_view defaultValue);
  virtual void TypedWriteString(std::u16string_view path, std::u16string_view value);
  virtual int TypedReadBinary(std::u16string_view path, std::span<uint8_t> buffer);
  virtual void TypedWriteBinary(std::u16string_view path, std::span<const uint8_t> buffer);
  virtual TDateTime TypedReadDateTime(std::u16string_view path, TDateTime defaultValue);
  virtual void TypedWriteDateTime(std::u16string_view path, TDateTime value);
  virtual bool TypedReadBoolean(std::u16string_view path, bool defaultValue);
  virtual void TypedWriteBoolean(std::u16string_view path, bool value);

  virtual bool IsPhysicalReadOnly() const { return false; }
  virtual TDateTime TextToDateTime(std::u16string_view text);
  virtual std::u16string DateTimeToText(TDateTime value);

  std::u16string EncryptPropertyValue(std::u16string value) const;
  std::u16string DecryptPropertyValue(std::u16string value) const;
  // Passes a message that must not reach the caller to OnError and the debug log.
  void ReportError(const std::u16string& message);
  // Flushes when FlushOnDestroy is set, catching everything (destructors must not throw).
  void FlushOnDestroyNow() noexcept;

 private:
  struct FormatSettings {
    QString dateFormat;
    QString timeFormat;
  };
  FormatSettings CurrentFormatSettings();
  bool IsStored(std::u16string_view path) { return PhysicalValueStored(path); }

  FormatSettings CachedFormatSettings;
  std::u16string FRoot;
  std::u16string FCurPath;
  std::unique_ptr<TVlCustomAppStorageOptions> FStorageOptions;
  TVlAppStorageCryptEvent FOnEncryptPropertyValue;
  TVlAppStorageCryptEvent FOnDecryptPropertyValue;
  int32_t FCryptEnabledStatus = 0;
  bool FAutoFlush = false;
  int32_t FUpdateCount = 0;
  bool FAutoReload = false;
  std::unique_ptr<TVlTranslateString> FInternalTranslateStringEngine;
  bool FReadOnly = false;
  TVlAppStorageErrorEvent FOnError;
  QPointer<TVlTranslateString> FTranslateStringEngine;
  bool FSynchronizeFlushReload = false;
  bool FFlushOnDestroy = true;
};

}  // namespace veltrum::storage
