// TVlFormStorage: the form placement plus a form's listed component properties
// (StoredProps, entries "component.property") and named values (StoredValues). The
// properties and values are saved only once a restore has run, so a save before the
// first show writes "FormVersion" alone. Entries naming a component the form does not
// have are dropped when the storage is loaded; a freed component loses its entries.
#pragma once

#include <QVariant>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "storage/VlFormPlacement.h"
#include "storage/VlPropertyStorage.h"

namespace veltrum::storage {

class TVlStoredValues;

// A named value of a form, stored under the form's folder, the collection's Path and
// its name; with a KeyString it is stored XOR-encoded.
class TVlStoredValue {
 public:
  using TVlStoredValueEvent = std::function<void(TVlStoredValue& sender, QVariant& value)>;

  explicit TVlStoredValue(TVlStoredValues* collection) : FStoredValues(collection) {}
  virtual ~TVlStoredValue() = default;

  const std::u16string& Name() const { return FName; }
  // EVLException "String list does not allow duplicates" when another value of the
  // collection has the name (letter case ignored).
  void SetName(std::u16string_view value);
  const QVariant& Value() const { return FValue; }
  void SetValue(const QVariant& value) { FValue = value; }
  const std::u16string& KeyString() const { return FKeyString; }
  void SetKeyString(std::u16string_view value) { FKeyString = value; }
  void SetOnSave(TVlStoredValueEvent value) { FOnSave = std::move(value); }
  void SetOnRestore(TVlStoredValueEvent value) { FOnRestore = std::move(value); }
  TVlStoredValues* StoredValues() const { return FStoredValues; }
  void Assign(const TVlStoredValue& source);
  void Clear() { FValue.clear(); }

  virtual void Save();
  virtual void Restore();

 private:
  TVlStoredValues* FStoredValues;
  std::u16string FName;
  QVariant FValue;
  std::u16string FKeyString;
  TVlStoredValueEvent FOnSave;
  TVlStoredValueEvent FOnRestore;
};

class TVlStoredValues {
 public:
  explicit TVlStoredValues(TVlFormPlacement* storage) : FStorage(storage) {}
  virtual ~TVlStoredValues() = default;

  TVlFormPlacement* Storage() const { return FStorage; }
  const std::u16string& Path() const { return FPath; }
  void SetPath(std::u16string_view value) { FPath = value; }
  int Count() const { return int(FItems.size()); }
  TVlStoredValue& Item(int index) const { return *FItems.at(size_t(index)); }
  TVlStoredValue& Add();
  int IndexOf(std::u16string_view name) const;
  // Null when there is no such value.
  QVariant GetStoredValue(std::u16string_view name) const;
  void SetStoredValue(std::u16string_view name, const QVariant& value);
  TVlStoredValue* GetValue(std::u16string_view name) const;
  void SetValue(std::u16string_view name, const TVlStoredValue& value);

  virtual void SaveValues();
  virtual void RestoreValues();

 private:
  TVlFormPlacement* FStorage;
  std::u16string FPath;
  std::vector<std::unique_ptr<TVlStoredValue>> FItems;
};

class TVlFormStorage : public TVlFormPlacement {
 public:
  explicit TVlFormStorage(QObject* owner);
  ~TVlFormStorage() override;

  void Loaded() override;

  // The entry texts in list order.
  std::vector<std::u16string> StoredProps() const;
  // Takes the entries and binds them to the form once it is loaded (at once after).
  void SetStoredProps(const std::vector<std::u16string>& entries);
  TVlStoredEntries& StoredEntries() { return FStoredProps; }
  TVlStoredValues& StoredValues() { return FStoredValues; }
  const std::u16string& StoredPropsPath() const { return FStoredPropsPath; }
  void SetStoredPropsPath(std::u16string_view value) { FStoredPropsPath = value; }
  const std::u16string& StoredValuesPath() const { return FStoredValues.Path(); }
  void SetStoredValuesPath(std::u16string_view value) { FStoredValues.SetPath(value); }

  QVariant GetStoredValue(std::u16string_view name) const { return FStoredValues.GetStoredValue(name); }
  void SetStoredValue(std::u16string_view name, const QVariant& value) { FStoredValues.SetStoredValue(name, value); }
  QVariant GetDefaultStoredValue(std::u16string_view name, const QVariant& defValue) const;
  void SetDefaultStoredValue(std::u16string_view name, const QVariant& defValue, const QVariant& value);
  // Watches every bound component, so that freeing one drops its entries.
  void SetNotification();

 protected:
  void SavePlacementData() override;
  void RestorePlacementData() override;
  virtual void SaveProperties();
  virtual void RestoreProperties();

 private:
  void BindToForm();
  void DropEntriesOf(const QObject* freed);

  TVlStoredEntries FStoredProps;
  TVlStoredValues FStoredValues{this};
  std::u16string FStoredPropsPath;
  bool FLoaded = false;
  std::vector<QMetaObject::Connection> FWatches;
};

}  // namespace veltrum::storage
