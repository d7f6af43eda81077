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
#include <QMetaEnum>
#include <QMetaProperty>
#include <QPointer>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pure/MessageText.h"
#include "storage/VlAppStorageOptions.h"
#include "storage/VlAppStoragePaths.h"
#include "storage/VlCollection.h"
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

class TVlAppSubStorages;

class TVlCustomAppStorage : public TVlComponent {
 public:
  // Lists (VlAppStorageLists.cpp): the item callbacks read or write one item, the delete
  // callback removes the items First..Last of a longer stored list.
  using TVlAppStorageListItemEvent = std::function<void(
      TVlCustomAppStorage& sender, std::u16string_view path, int32_t index, std::u16string_view itemName)>;
  using TVlAppStorageListDeleteEvent =
      std::function<void(TVlCustomAppStorage& sender, std::u16string_view path, int32_t first,
                         int32_t last, std::u16string_view itemName)>;
  // Creates the object of a stored object-list item; the caller owns it.
  using TVlAppStorageObjectListItemCreateEvent =
      std::function<QObject*(TVlCustomAppStorage& sender, std::u16string_view path, int32_t index)>;
  using TVlTranslatePropertyNameEvent = std::function<void(
      TVlCustomAppStorage& sender, QObject* instance, std::u16string& name, bool reading)>;
  using TVlStringObjectList = std::vector<std::pair<std::u16string, QObject*>>;

  using TVlAppStorageCryptEvent = std::function<void(std::u16string& value)>;
  // The message is kept as its English template and arguments (platform/pure/MessageText.h):
  // the handler puts it into the user's language.
  using TVlAppStorageErrorEvent =
      std::function<void(TVlCustomAppStorage& sender, const platform::TMessageText& message)>;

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
  // The caller's path against Path; an access below a sub-storage's root goes to that
  // store (once, without its own sub-storages). EVLAppStorageError "Invalid path" when
  // the redirected path is empty.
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

  // Enumerations and sets by type information (VlAppStorageProperties.cpp). Ordinals are
  // the property's own values: an enumeration's key value, a set's flag bits.
  int32_t ReadEnumeration(std::u16string_view path, const QMetaProperty& type, int32_t defaultValue);
  void WriteEnumeration(std::u16string_view path, const QMetaProperty& type, int32_t value);
  uint32_t ReadSet(std::u16string_view path, const QMetaEnum& type, uint32_t defaultValue);
  void WriteSet(std::u16string_view path, const QMetaEnum& type, uint32_t value);
  // One property of an object, Path being the value path of that property. A name the
  // object does not have raises EVcRTTIError.
  void ReadProperty(std::u16string_view path, QObject* object, std::u16string_view propName,
                    bool recursive, bool clearFirst, const QStringList* ignoreProperties = nullptr);
  void WriteProperty(std::u16string_view path, QObject* object, std::u16string_view propName,
                     bool recursive, const QStringList* ignoreProperties = nullptr);
  // Every property of the object below Path (QObject's own objectName not included).
  void ReadPersistent(std::u16string_view path, QObject* object, bool recursive, bool clearFirst,
                      const QStringList* ignoreProperties = nullptr);
  void WritePersistent(std::u16string_view path, QObject* object, bool recursive,
                       const QStringList* ignoreProperties = nullptr);
  std::u16string TranslatePropertyName(QObject* instance, std::u16string_view name, bool reading);
  void SetOnTranslatePropertyName(TVlTranslatePropertyNameEvent value) {
    FOnTranslatePropertyName = std::move(value);
  }
  static int PropertyCount(const QObject* object);
  static std::u16string PropertyNameAt(const QObject* object, int index);

  // Lists, collections and objects (VlAppStorageLists.cpp). Each read answers the stored
  // count when it read the list, else the list's own count.
  int32_t ReadList(std::u16string_view path, const TVlAppStorageListItemEvent& onReadItem,
                   std::u16string_view itemName = u"Item");
  void WriteList(std::u16string_view path, int32_t itemCount,
                 const TVlAppStorageListItemEvent& onWriteItem,
                 const TVlAppStorageListDeleteEvent& onDeleteItems,
                 std::u16string_view itemName = u"Item");
  virtual int32_t ReadListItemCount(std::u16string_view path, std::u16string_view itemName);
  virtual void WriteListItemCount(std::u16string_view path, int32_t itemCount,
                                  std::u16string_view itemName);
  int32_t ReadStringList(std::u16string_view path, QStringList& list, bool clearFirst = true,
                         std::u16string_view itemName = u"Item");
  void WriteStringList(std::u16string_view path, const QStringList& list,
                       std::u16string_view itemName = u"Item");
  int32_t ReadWideStringList(std::u16string_view path, QStringList& list, bool clearFirst = true,
                             std::u16string_view itemName = u"Item");
  void WriteWideStringList(std::u16string_view path, const QStringList& list,
                           std::u16string_view itemName = u"Item");
  // Without a creator, each item's class is read from its "Classname" value; an item of
  // an unregistered class is skipped and reported through OnError. Objects made by the
  // default creator are children of the store.
  int32_t ReadObjectList(std::u16string_view path, std::vector<QObject*>& list, bool clearFirst = true,
                         std::u16string_view itemName = u"Item",
                         TVlAppStorageObjectListItemCreateEvent itemCreator = nullptr);
  void WriteObjectList(std::u16string_view path, const std::vector<QObject*>& list,
                       std::u16string_view itemName = u"Item");
  int32_t ReadStringObjectList(std::u16string_view path, TVlStringObjectList& list,
                               bool clearFirst = true, std::u16string_view itemName = u"Item",
                               TVlAppStorageObjectListItemCreateEvent itemCreator = nullptr);
  void WriteStringObjectList(std::u16string_view path, const TVlStringObjectList& list,
                             std::u16string_view itemName = u"Item");
  int32_t ReadCollection(std::u16string_view path, TVlCollection& collection, bool clearFirst = true,
                         std::u16string_view itemName = u"Item");
  void WriteCollection(std::u16string_view path, TVlCollection& collection,
                       std::u16string_view itemName = u"Item");

  // Sub-storages (VlAppSubStorages.h).
  TVlAppSubStorages& SubStorages() { return *FSubStorages; }
  bool ContainsSubStorage(const TVlCustomAppStorage* storage) const;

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
  // An XML-style property of the value at Path, for media that keep such attributes;
  // resolved and refused on a read-only target like every write. No medium here keeps
  // them, so it changes nothing.
  void SetXMLProperty(std::u16string_view path, std::u16string_view name, std::u16string_view value);
  // The stored names below Path.
  void GetStoredValues(std::u16string_view path, std::vector<TVlStoredName>& names,
                       TVlAppStorageEnumOptions options);

  bool ReadOnly() const { return FReadOnly || IsPhysicalReadOnly(); }
  // Whether writes reach the content: not when the program made the store read-only. A
  // store whose file cannot be written still takes them, so that its flush can tell
  // that they cannot be saved.
  bool TakesWrites() const { return !FReadOnly; }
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
  void SetTranslateStringEngine(TVlTranslateString* value) {
    ReplaceComponentReference(this, value, FTranslateStringEngine);
  }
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

  virtual int32_t TypedReadEnumeration(std::u16string_view path, const QMetaProperty& type,
                                       int32_t defaultValue);
  virtual void TypedWriteEnumeration(std::u16string_view path, const QMetaProperty& type,
                                     int32_t value);
  virtual uint32_t TypedReadSet(std::u16string_view path, const QMetaEnum& type, uint32_t defaultValue);
  virtual void TypedWriteSet(std::u16string_view path, const QMetaEnum& type, uint32_t value);

  virtual bool IsPhysicalReadOnly() const { return false; }
  virtual void PhysicalSetXMLProperty(std::u16string_view path, std::u16string_view name,
                                      std::u16string_view value) {
    (void)path, (void)name, (void)value;
  }
  virtual void TypedSetXMLProperty(std::u16string_view path, std::u16string_view name,
                                   std::u16string_view value) {
    PhysicalSetXMLProperty(path, name, value);
  }
  virtual TDateTime TextToDateTime(std::u16string_view text);
  virtual std::u16string DateTimeToText(TDateTime value);

  std::u16string EncryptPropertyValue(std::u16string value) const;
  std::u16string DecryptPropertyValue(std::u16string value) const;
  // Passes a message that must not reach the caller to OnError and the debug log.
  void ReportError(const platform::TMessageText& message);
  // Flushes when FlushOnDestroy is set, catching everything (destructors must not throw).
  void FlushOnDestroyNow() noexcept;

 private:
  struct FormatSettings {
    QString dateFormat;
    QString timeFormat;
  };
  FormatSettings CurrentFormatSettings();
  bool IsStored(std::u16string_view path) { return PhysicalValueStored(path); }
  // A float or a date (both doubles), kept as text where `asText` says so and as the
  // medium's number otherwise; read the other way too when the first does not convert.
  template <typename ToText, typename FromText, typename ReadNumber>
  double TypedReadDouble(std::u16string_view path, double defaultValue, bool asText, ToText toText,
                         FromText fromText, ReadNumber readNumber);
  template <typename ToText, typename WriteNumber>
  void TypedWriteDouble(std::u16string_view path, double value, bool asText, ToText toText, WriteNumber writeNumber);

  QObject* DefaultItemCreate(std::u16string_view itemPath);
  int32_t ReadMappedInteger(std::u16string_view path, const QMetaProperty& type, int32_t defaultValue);
  void ReadObjectProperty(std::u16string_view path, QObject* object, const QMetaProperty& property,
                          bool recursive, bool clearFirst, const QStringList* ignoreProperties);
  void WriteObjectProperty(std::u16string_view path, QObject* object, const QMetaProperty& property,
                           bool recursive, const QStringList* ignoreProperties);

  FormatSettings CachedFormatSettings;
  std::unique_ptr<TVlAppSubStorages> FSubStorages;
  TVlAppStorageObjectListItemCreateEvent FCurrentInstanceCreateEvent;
  TVlTranslatePropertyNameEvent FOnTranslatePropertyName;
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
