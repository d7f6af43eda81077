// Collections and the object interfaces of the store's property operations (QtCore).
//
// TVlCollection is an ordered list of items it owns, each a QObject whose properties are
// stored like any object's; new items come from the collection's item factory.
// IAppStorageSelfHandler lets an object read and write itself; with
// IAppStorageAlsoPublished as well, its properties are handled too.
// The class registry maps the names stored under "Classname" to factories.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace veltrum::storage {

class TVlCustomAppStorage;

class TVlCollection : public QObject {
 public:
  using ItemFactory = std::function<std::unique_ptr<QObject>()>;
  explicit TVlCollection(ItemFactory factory, QObject* parent = nullptr)
      : QObject(parent), FFactory(std::move(factory)) {}

  int Count() const { return int(FItems.size()); }
  QObject* Item(int index) const { return FItems.at(size_t(index)).get(); }
  QObject* Add() {
    FItems.push_back(FFactory());
    return FItems.back().get();
  }
  void Delete(int index) { FItems.erase(FItems.begin() + index); }
  void Clear() { FItems.clear(); }
  // Kept for symmetry with list updates; a collection has no change notification here.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate() { --FUpdateCount; }

 private:
  ItemFactory FFactory;
  std::vector<std::unique_ptr<QObject>> FItems;
  int FUpdateCount = 0;
};

class IAppStorageSelfHandler {
 public:
  virtual void LoadFromStore(TVlCustomAppStorage& storage, std::u16string_view path) = 0;
  virtual void SaveToStore(TVlCustomAppStorage& storage, std::u16string_view path) = 0;

 protected:
  ~IAppStorageSelfHandler() = default;
};

class IAppStorageAlsoPublished {
 protected:
  ~IAppStorageAlsoPublished() = default;

 public:
  virtual void AlsoPublished() {}
};

// The class registry of stored object lists: a factory per class name (UI thread).
using TVlClassFactory = std::function<QObject*(QObject* parent)>;
void RegisterPersistentClass(const QString& className, TVlClassFactory factory);
void UnregisterPersistentClass(const QString& className);
// nullptr when no class of that name is registered.
QObject* CreatePersistentObject(const QString& className, QObject* parent);

}  // namespace veltrum::storage
