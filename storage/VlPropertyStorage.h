// The property storage: chosen properties of a form's components written to and read
// from a settings store by name. A stored-properties list holds entries "component.
// property" ("actRunAsAdmin.Checked"); each becomes the value component + "_" +
// property ("actRunAsAdmin_Checked") in the form's folder, converted by the store's
// property operations. Read-only properties are never stored.
//
// Components are found by objectName anywhere in the form (names are unique per form);
// property names are matched without regard to ASCII case.
#pragma once

#include <QMetaProperty>
#include <QPointer>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

#include "storage/VlAppStorage.h"

namespace veltrum::storage {

// One entry of a stored-properties list and the component it names once bound.
struct TVlStoredEntry {
  std::u16string text;
  QPointer<QObject> object;
};
using TVlStoredEntries = std::vector<TVlStoredEntry>;

// Splits at the first "." and trims both parts; false when either part is then empty.
bool SplitStoredEntry(std::u16string_view item, std::u16string& compName, std::u16string& propName);
std::u16string JoinStoredEntry(std::u16string_view compName, std::u16string_view propName);
std::u16string RenameStoredEntry(std::u16string_view item, std::u16string_view newName);
// From the last entry to the first: drops entries that do not parse; FromForm binds each
// entry to the form's component of its name (dropping it when there is none); otherwise
// refreshes each entry's text from its bound component (dropping unbound ones).
void BindStoredEntries(QObject* form, TVlStoredEntries& list, bool fromForm);

// The stored properties of one object: every property whose kind is known, by name.
class TVlPropInfoList {
 public:
  TVlPropInfoList(const QObject* object);
  int Count() const { return int(FList.size()); }
  const QMetaProperty& Get(int index) const { return FList.at(size_t(index)); }
  // The first property of that name (ASCII case ignored), or nullptr.
  const QMetaProperty* Find(std::u16string_view name) const;
  bool Contains(const QMetaProperty& property) const;
  void Delete(int index) { FList.erase(FList.begin() + index); }
  void Intersect(const TVlPropInfoList& list);

 private:
  std::vector<QMetaProperty> FList;
};

class TVlPropertyStorage {
 public:
  virtual ~TVlPropertyStorage() = default;

  QObject* AObject() const { return FObject; }
  void SetAObject(QObject* value) { FObject = value; }
  const std::u16string& Prefix() const { return FPrefix; }
  void SetPrefix(std::u16string_view value) { FPrefix = value; }
  TVlCustomAppStorage* AppStorage() const { return FAppStorage; }
  void SetAppStorage(TVlCustomAppStorage* value) { FAppStorage = value; }
  const std::u16string& AppStoragePath() const { return FAppStoragePath; }
  void SetAppStoragePath(std::u16string_view value) { FAppStoragePath = value; }

  // Every valid entry of the list whose component belongs to the form. Storing passes
  // exceptions on; loading swallows them per property.
  void StoreObjectsProps(QObject* form, TVlStoredEntries& storedList);
  void LoadObjectsProps(QObject* form, TVlStoredEntries& storedList);
  void StoreAnyProperty(const QMetaProperty* property);
  void LoadAnyProperty(const QMetaProperty* property);
  void StoreProperties(const QStringList& propList);
  void LoadProperties(const QStringList& propList);

  virtual std::u16string ReadStorageString(std::u16string_view path, std::u16string_view item,
                                           std::u16string_view defaultValue);
  virtual void WriteStorageString(std::u16string_view path, std::u16string_view item,
                                  std::u16string_view value);
  virtual void EraseStorageSection(std::u16string_view path);
  virtual std::u16string PropertyValueName(std::u16string_view propName) const { return FPrefix + std::u16string(propName); }
  virtual std::unique_ptr<TVlPropertyStorage> CreateStorageCopy() const;

 private:
  void StorePropertyValue(std::u16string_view path, std::u16string_view itemName, QObject* object,
                          const QMetaProperty& property);
  void LoadPropertyValue(std::u16string_view path, std::u16string_view itemName, QObject* object,
                         const QMetaProperty& property);
  QObject* FindOwnedComponent(const QString& name) const;
  template <class Action>
  void ForEachEntry(QObject* form, TVlStoredEntries& storedList, Action&& action);

  QObject* FObject = nullptr;
  QObject* FOwner = nullptr;
  std::u16string FPrefix;
  TVlCustomAppStorage* FAppStorage = nullptr;
  std::u16string FAppStoragePath;
};

}  // namespace veltrum::storage
