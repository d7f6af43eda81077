// Sub-storages and property engines: two extension points of the settings store.
//
// A sub-storage hands the part of a store's path tree below a root path to another
// store: an access to Root\Rest goes to the other store as \Rest (the longest matching
// root wins; roots compare without regard to case; the root itself stays). Roots are
// unique (none at or below another), and no store may reach itself through
// sub-storages. A destroyed target store leaves its owner's collection.
//
// Property engines take over storing particular object-valued properties; the first
// registered engine that supports a property handles it.
#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>


namespace veltrum::storage {

class TVlCustomAppStorage;

class TVlAppSubStorage {
 public:
  explicit TVlAppSubStorage(class TVlAppSubStorages& collection) : FCollection(collection) {}
  ~TVlAppSubStorage();
  TVlAppSubStorage(const TVlAppSubStorage&) = delete;
  TVlAppSubStorage& operator=(const TVlAppSubStorage&) = delete;

  const std::u16string& RootPath() const { return FRootPath; }
  // EVLAppStorageError "'%s' is not a unique root path".
  void SetRootPath(std::u16string_view value);
  TVlCustomAppStorage* AppStorage() const { return FAppStorage.data(); }
  // EVLAppStorageError "Circular reference of storages".
  void SetAppStorage(TVlCustomAppStorage* value);
  TVlCustomAppStorage& OwnerStorage() const;
  // "\Root=StoreName" when both are set.
  std::u16string DisplayName() const;
  int Index() const;

 private:
  TVlAppSubStorages& FCollection;
  std::u16string FRootPath;
  QPointer<TVlCustomAppStorage> FAppStorage;
  QMetaObject::Connection FDestroyedConnection;
};

class TVlAppSubStorages {
 public:
  explicit TVlAppSubStorages(TVlCustomAppStorage& owner) : FOwner(owner) {}
  ~TVlAppSubStorages();

  TVlCustomAppStorage& Owner() const { return FOwner; }
  int Count() const { return int(FItems.size()); }
  TVlAppSubStorage& Item(int index) const { return *FItems.at(size_t(index)); }
  // The item at index takes the root and the store of value, under the writers' rules.
  void SetItem(int index, const TVlAppSubStorage& value);

  // Sets the root, then the store; an item whose setter raised is not kept.
  TVlAppSubStorage& Add(std::u16string_view rootPath, TVlCustomAppStorage* appStorage);
  void Delete(int index);
  void Delete(std::u16string_view rootPath, bool includeSubPaths);
  void Delete(const TVlCustomAppStorage* appStorage);

  // The item whose root is the longest prefix of Path followed by a backslash.
  TVlAppSubStorage* FindSubStorage(std::u16string_view path, int ignoreIndex = -1) const;
  bool IsUniqueRootPath(std::u16string_view rootPath, int ignoreIndex = -1) const;

 private:
  friend class TVlAppSubStorage;
  TVlCustomAppStorage& FOwner;
  std::vector<std::unique_ptr<TVlAppSubStorage>> FItems;
};

// A property engine. Recursive and ClearFirst as in the store's property operations.
class TVlAppStoragePropertyBaseEngine {
 public:
  virtual ~TVlAppStoragePropertyBaseEngine() = default;
  virtual bool Supports(QObject* object, QObject* property) {
    (void)object, (void)property;
    return false;
  }
  virtual void ReadProperty(TVlCustomAppStorage& storage, std::u16string_view path, QObject* object,
                            QObject* property, bool recursive, bool clearFirst,
                            const QStringList* ignoreProperties) {
    (void)storage, (void)path, (void)object, (void)property, (void)recursive, (void)clearFirst,
        (void)ignoreProperties;
  }
  virtual void WriteProperty(TVlCustomAppStorage& storage, std::u16string_view path, QObject* object,
                             QObject* property, bool recursive, const QStringList* ignoreProperties) {
    (void)storage, (void)path, (void)object, (void)property, (void)recursive, (void)ignoreProperties;
  }
};

// The engines of the process, in registration order (owned). UI thread only.
class TVlAppStoragePropertyEngineList {
 public:
  ~TVlAppStoragePropertyEngineList();
  template <class Engine>
  void RegisterEngine() {
    FEngines.push_back(std::make_unique<Engine>());
  }
  template <class Engine>
  void UnregisterEngine() {
    UnregisterEngine(typeid(Engine));
  }
  void UnregisterEngine(const std::type_info& engineClass);
  int Count() const { return int(FEngines.size()); }
  TVlAppStoragePropertyBaseEngine* GetEngine(QObject* object, QObject* property) const;
  bool ReadProperty(TVlCustomAppStorage& storage, std::u16string_view path, QObject* object,
                    QObject* property, bool recursive, bool clearFirst,
                    const QStringList* ignoreProperties) const;
  bool WriteProperty(TVlCustomAppStorage& storage, std::u16string_view path, QObject* object,
                     QObject* property, bool recursive, const QStringList* ignoreProperties) const;

 private:
  std::vector<std::unique_ptr<TVlAppStoragePropertyBaseEngine>> FEngines;
};

TVlAppStoragePropertyEngineList& PropertyEngineList();

}  // namespace veltrum::storage
