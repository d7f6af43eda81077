// TVlCustomPropertyListStore: a property store that also keeps an ordered list of
// entries, each a text with an optional object (a property store or any object with
// properties). The list is stored below AppStoragePath as a list ("Count", items);
// an entry's object is stored below its item path with its text as "ItemName" there.
// Descendants supply the objects of entries created while loading (CreateObject).
#pragma once

#include <QObject>
#include <QString>
#include <vector>

#include "storage/VlPropertyStore.h"

namespace veltrum::storage {

class TVlCustomPropertyListStore : public TVlCustomPropertyStore {
 public:
  explicit TVlCustomPropertyListStore(QObject* owner = nullptr);
  ~TVlCustomPropertyListStore() override;

  int Count() const { return int(FItems.size()); }
  const QString& GetString(int index) const { return FItems.at(size_t(index)).text; }
  void SetString(int index, const QString& text) { FItems.at(size_t(index)).text = text; }
  QObject* GetObject(int index) const { return FItems.at(size_t(index)).object; }
  // Takes the object (owned when FreeObjects is on).
  void SetObject(int index, QObject* object);
  int AddObject(const QString& text, QObject* object);
  int IndexOf(const QString& text) const;
  int IndexOfObject(const QObject* object) const;
  QObject* CreateAddObject(const QString& name);

  bool FreeObjects() const { return FFreeObjects; }
  void SetFreeObjects(bool value) { FFreeObjects = value; }
  bool CreateListEntries() const { return FCreateListEntries; }
  void SetCreateListEntries(bool value) { FCreateListEntries = value; }
  const std::u16string& ItemName() const { return FItemName; }
  void SetItemName(std::u16string_view value) { FItemName = value; }
  const std::u16string& ItemsObjectName() const { return FItemsObjectName; }
  void SetItemsObjectName(std::u16string_view value) { FItemsObjectName = value; }
  bool Sorted() const { return FSorted; }
  void SetSorted(bool value);

  void Clear() override;
  bool IsListStore() const override { return true; }
  bool ValidateData() override;

  // The list editor's operations.
  int ListEditIntf_GetCount() const { return Count(); }
  QObject* ListEditIntf_GetObject(int index) const;
  int ListEditIntf_IndexOfObject(const QObject* object) const { return IndexOfObject(object); }
  void ListEditIntf_MoveObject(int from, int to);
  // Ascending ignores case; descending orders by CompareItemsDescending.
  void ListEditIntf_Sort(bool ascending);
  // Equal texts give 0; otherwise the ordinal, case-sensitive greater text comes first
  // (a negative answer).
  static int CompareItemsDescending(const QString& first, const QString& second);
  QObject* ListEditIntf_CreateObject();
  QObject* ListEditIntf_CloneObject(int index);
  void ListEditIntf_DeleteObject(int index);

 protected:
  // The object of a new entry; nullptr makes a text entry. The base has none to give.
  virtual QObject* CreateObject();
  void LoadData() override;
  void StoreData() override;

 private:
  struct Entry {
    QString text;
    QObject* object = nullptr;
  };
  void ReleaseObject(QObject* object);
  void LoadObject(QObject* object, const std::u16string& itemPath);
  void StoreObject(QObject* object, const std::u16string& itemPath);

  std::vector<Entry> FItems;
  bool FFreeObjects = true;
  bool FCreateListEntries = true;
  bool FSorted = false;
  std::u16string FItemName = u"Item";
  std::u16string FItemsObjectName = u"ItemName";
};

}  // namespace veltrum::storage
