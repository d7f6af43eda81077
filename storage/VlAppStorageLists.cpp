// Lists, collections and objects in the store. A list occupies a folder: "Count" and one
// item per index (Item0 or Item[0]); a shorter list written over a longer one removes
// the surplus items, so nothing stale is read back.
#include <QHash>
#include <QRegularExpression>

#include "platform/DebugLog.h"
#include "platform/pure/ShownInput.h"
#include "storage/VlAppStorage.h"
#include "storage/VlPropertyStore.h"
#include "storage/detail/QtText.h"
#include "storage/detail/UpdateScope.h"
#include "storage/utils/VcStrings.h"

namespace veltrum::storage {
using detail::ToQt;
using detail::UpdateScope;

namespace {

QHash<QString, TVlClassFactory>& ClassRegistry() {
  static QHash<QString, TVlClassFactory> registry;
  return registry;
}

std::u16string WideItemName(std::u16string_view itemName, int32_t index) {
  return std::u16string(itemName) + QString::number(index).toStdU16String();
}

// The ignore list of an object that is a property store, else none.
struct IgnoreListOf {
  explicit IgnoreListOf(QObject* object) {
    if (auto* store = dynamic_cast<TVlCustomPropertyStore*>(object)) {
      list = store->CombinedIgnoreProperties();
      present = true;
    }
  }
  const QStringList* get() const { return present ? &list : nullptr; }
  QStringList list;
  bool present = false;
};

bool IsReadOnlyPropertyStore(QObject* object) {
  auto* store = dynamic_cast<TVlCustomPropertyStore*>(object);
  return store && store->ReadOnly();
}

}  // namespace

void RegisterPersistentClass(const QString& className, TVlClassFactory factory) {
  ClassRegistry().insert(className, std::move(factory));
}

void UnregisterPersistentClass(const QString& className) { ClassRegistry().remove(className); }

QObject* CreatePersistentObject(const QString& className, QObject* parent) {
  const auto found = ClassRegistry().constFind(className);
  return found == ClassRegistry().constEnd() ? nullptr : (*found)(parent);
}

// Generic list --------------------------------------------------------------------------

int32_t TVlCustomAppStorage::ReadListItemCount(std::u16string_view path, std::u16string_view) {
  return ReadInteger(NormalizePaths({path, u"Count"}), 0);
}

void TVlCustomAppStorage::WriteListItemCount(std::u16string_view path, int32_t itemCount,
                                             std::u16string_view) {
  WriteInteger(NormalizePaths({path, u"Count"}), itemCount);
}

int32_t TVlCustomAppStorage::ReadList(std::u16string_view path,
                                      const TVlAppStorageListItemEvent& onReadItem,
                                      std::u16string_view itemName) {
  UpdateScope update(*this);
  const int32_t count = ReadListItemCount(path, itemName);
  for (int32_t i = 0; i < count; ++i) onReadItem(*this, path, i, itemName);
  return count;
}

void TVlCustomAppStorage::WriteList(std::u16string_view path, int32_t itemCount,
                                    const TVlAppStorageListItemEvent& onWriteItem,
                                    const TVlAppStorageListDeleteEvent& onDeleteItems,
                                    std::u16string_view itemName) {
  TVlCustomAppStorage* target;
  std::u16string absolute;
  ResolvePath(NormalizePaths({path, u"*"}), target, absolute);
  if (!target->TakesWrites()) return;
  UpdateScope update(*target);
  const int32_t old = ReadListItemCount(path, itemName);
  for (int32_t i = 0; i < itemCount; ++i) onWriteItem(*this, path, i, itemName);
  if (itemCount < old && onDeleteItems) onDeleteItems(*this, path, itemCount, old - 1, itemName);
  WriteListItemCount(path, itemCount, itemName);
}

// String lists ----------------------------------------------------------------------------

int32_t TVlCustomAppStorage::ReadStringList(std::u16string_view path, QStringList& list,
                                            bool clearFirst, std::u16string_view itemName) {
  UpdateScope update(*this);
  if (clearFirst) list.clear();
  if (ListStored(path, itemName)) {
    return ReadList(path, [&list](TVlCustomAppStorage& store, std::u16string_view listPath, int32_t index,
                                  std::u16string_view name) {
      list.append(ToQt(store.ReadString(NormalizePaths({listPath, store.ItemNameIndexPath(name, index)}))));
    }, itemName);
  }
  if (ValueStored(path)) {
    // The single-text form replaces the list's whole text.
    const QString text = ToQt(ReadString(path));
    list = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (!list.isEmpty() && list.last().isEmpty()) list.removeLast();
  }
  return int32_t(list.size());
}

void TVlCustomAppStorage::WriteStringList(std::u16string_view path, const QStringList& list,
                                          std::u16string_view itemName) {
  UpdateScope update(*this);
  if (FStorageOptions->StoreStringListAsSingleString()) {
    if (ListStored(path, itemName)) DeleteSubTree(path);
    QString text;
    for (const QString& line : list) text += line + QStringLiteral("\r\n");
    WriteString(path, text.toStdU16String());
    return;
  }
  WriteList(path, int32_t(list.size()),
            [&list](TVlCustomAppStorage& store, std::u16string_view listPath, int32_t index,
                    std::u16string_view name) {
              store.WriteString(NormalizePaths({listPath, store.ItemNameIndexPath(name, index)}),
                                list[index].toStdU16String());
            },
            [](TVlCustomAppStorage& store, std::u16string_view listPath, int32_t first, int32_t last,
               std::u16string_view name) {
              for (int32_t i = first; i <= last; ++i) {
                store.DeleteValue(NormalizePaths({listPath, store.ItemNameIndexPath(name, i)}));
              }
            },
            itemName);
}

int32_t TVlCustomAppStorage::ReadWideStringList(std::u16string_view path, QStringList& list,
                                                bool clearFirst, std::u16string_view itemName) {
  UpdateScope update(*this);
  if (!ListStored(path, itemName) && FStorageOptions->DefaultIfValueNotExists()) {
    return int32_t(list.size());
  }
  if (clearFirst) list.clear();
  return ReadList(path, [&list](TVlCustomAppStorage& store, std::u16string_view listPath, int32_t index,
                                std::u16string_view name) {
    list.append(ToQt(store.ReadWideString(NormalizePaths({listPath, WideItemName(name, index)}))));
  }, itemName);
}

void TVlCustomAppStorage::WriteWideStringList(std::u16string_view path, const QStringList& list,
                                              std::u16string_view itemName) {
  UpdateScope update(*this);
  WriteList(path, int32_t(list.size()),
            [&list](TVlCustomAppStorage& store, std::u16string_view listPath, int32_t index,
                    std::u16string_view name) {
              store.WriteWideString(NormalizePaths({listPath, WideItemName(name, index)}),
                                    list[index].toStdU16String());
            },
            [](TVlCustomAppStorage& store, std::u16string_view listPath, int32_t first, int32_t last,
               std::u16string_view name) {
              for (int32_t i = first; i <= last; ++i) {
                store.DeleteValue(NormalizePaths({listPath, WideItemName(name, i)}));
              }
            },
            itemName);
}

// Object lists ----------------------------------------------------------------------------

QObject* TVlCustomAppStorage::DefaultItemCreate(std::u16string_view itemPath) {
  const QString className = ToQt(ReadString(NormalizePaths({itemPath, u"Classname"})));
  QObject* object = CreatePersistentObject(className, this);
  if (!object) {
    // The item is skipped; the others are still read.
    ReportError(platform::Said("Class %1 is not registered: item %2 skipped")
                    .Text(platform::QuotedInput(className.toStdString()))
                    .Text(platform::QuotedInput(ToUtf8(itemPath))));
  }
  return object;
}

namespace {

// Installs an item creator on the target store for one read, restoring the previous.
class CreatorScope {
 public:
  CreatorScope(TVlCustomAppStorage::TVlAppStorageObjectListItemCreateEvent& slot,
               TVlCustomAppStorage::TVlAppStorageObjectListItemCreateEvent creator)
      : FSlot(slot), FPrevious(std::move(slot)) {
    FSlot = std::move(creator);
  }
  ~CreatorScope() { FSlot = std::move(FPrevious); }
  CreatorScope(const CreatorScope&) = delete;
  CreatorScope& operator=(const CreatorScope&) = delete;

 private:
  TVlCustomAppStorage::TVlAppStorageObjectListItemCreateEvent& FSlot;
  TVlCustomAppStorage::TVlAppStorageObjectListItemCreateEvent FPrevious;
};

}  // namespace

int32_t TVlCustomAppStorage::ReadObjectList(std::u16string_view path, std::vector<QObject*>& list,
                                            bool clearFirst, std::u16string_view itemName,
                                            TVlAppStorageObjectListItemCreateEvent itemCreator) {
  if (!ListStored(path, itemName) && FStorageOptions->DefaultIfValueNotExists()) {
    return int32_t(list.size());
  }
  if (clearFirst) list.clear();  // the pointers only: the objects belong to the caller
  TVlCustomAppStorage* target;
  std::u16string absolute;
  ResolvePath(NormalizePaths({path, u"*"}), target, absolute);
  if (!itemCreator) {
    itemCreator = [](TVlCustomAppStorage& store, std::u16string_view itemPath, int32_t) {
      return store.DefaultItemCreate(itemPath);
    };
  }
  CreatorScope scope(target->FCurrentInstanceCreateEvent, std::move(itemCreator));
  TVlCustomAppStorage* creatorStore = target;
  return ReadList(path, [&list, creatorStore](TVlCustomAppStorage& store, std::u16string_view listPath,
                                              int32_t index, std::u16string_view name) {
    const std::u16string itemPath = NormalizePaths({listPath, store.ItemNameIndexPath(name, index)});
    QObject* object = creatorStore->FCurrentInstanceCreateEvent(store, itemPath, index);
    if (!object) return;
    list.push_back(object);
    const IgnoreListOf ignore(object);
    store.ReadPersistent(itemPath, object, true, true, ignore.get());
  }, itemName);
}

void TVlCustomAppStorage::WriteObjectList(std::u16string_view path, const std::vector<QObject*>& list,
                                          std::u16string_view itemName) {
  WriteList(path, int32_t(list.size()),
            [&list](TVlCustomAppStorage& store, std::u16string_view listPath, int32_t index,
                    std::u16string_view name) {
              QObject* object = list[size_t(index)];
              if (!object || IsReadOnlyPropertyStore(object)) return;
              const IgnoreListOf ignore(object);
              store.WritePersistent(NormalizePaths({listPath, store.ItemNameIndexPath(name, index)}),
                                    object, true, ignore.get());
            },
            [](TVlCustomAppStorage& store, std::u16string_view listPath, int32_t first, int32_t last,
               std::u16string_view name) {
              for (int32_t i = first; i <= last; ++i) {
                store.DeleteValue(NormalizePaths({listPath, store.ItemNameIndexPath(name, i)}));
              }
            },
            itemName);
}

int32_t TVlCustomAppStorage::ReadStringObjectList(std::u16string_view path, TVlStringObjectList& list,
                                                  bool clearFirst, std::u16string_view itemName,
                                                  TVlAppStorageObjectListItemCreateEvent itemCreator) {
  if (!PhysicalListStored(path, itemName) && FStorageOptions->DefaultIfValueNotExists()) {
    return int32_t(list.size());
  }
  TVlCustomAppStorage* target;
  std::u16string absolute;
  ResolvePath(NormalizePaths({path, u"*"}), target, absolute);
  absolute.resize(absolute.size() >= 2 ? absolute.size() - 2 : 0);
  if (clearFirst) list.clear();
  if (!itemCreator) {
    itemCreator = [](TVlCustomAppStorage& store, std::u16string_view itemPath, int32_t) {
      return store.DefaultItemCreate(itemPath);
    };
  }
  CreatorScope scope(target->FCurrentInstanceCreateEvent, std::move(itemCreator));
  return target->ReadList(absolute, [&list](TVlCustomAppStorage& store, std::u16string_view listPath,
                                            int32_t index, std::u16string_view name) {
    const std::u16string itemPath = NormalizePaths({listPath, store.ItemNameIndexPath(name, index)});
    const std::u16string objectPath = NormalizePaths({itemPath, u"Object"});
    QObject* object = store.FCurrentInstanceCreateEvent(store, objectPath, index);
    list.emplace_back(store.ReadString(NormalizePaths({itemPath, u"Itemname"})), object);
    if (object) {
      const IgnoreListOf ignore(object);
      store.ReadPersistent(objectPath, object, true, true, ignore.get());
    }
  }, itemName);
}

void TVlCustomAppStorage::WriteStringObjectList(std::u16string_view path, const TVlStringObjectList& list,
                                                std::u16string_view itemName) {
  TVlCustomAppStorage* target;
  std::u16string absolute;
  ResolvePath(NormalizePaths({path, u"*"}), target, absolute);
  absolute.resize(absolute.size() >= 2 ? absolute.size() - 2 : 0);
  target->WriteList(absolute, int32_t(list.size()),
                    [&list](TVlCustomAppStorage& store, std::u16string_view listPath, int32_t index,
                            std::u16string_view name) {
                      const auto& [line, object] = list[size_t(index)];
                      const std::u16string itemPath =
                          NormalizePaths({listPath, store.ItemNameIndexPath(name, index)});
                      store.WriteString(NormalizePaths({itemPath, u"Itemname"}), line);
                      if (object && !IsReadOnlyPropertyStore(object)) {
                        const IgnoreListOf ignore(object);
                        store.WritePersistent(NormalizePaths({itemPath, u"Object"}), object, true,
                                              ignore.get());
                      }
                    },
                    [](TVlCustomAppStorage& store, std::u16string_view listPath, int32_t first,
                       int32_t last, std::u16string_view name) {
                      for (int32_t i = first; i <= last; ++i) {
                        store.DeleteValue(NormalizePaths({listPath, store.ItemNameIndexPath(name, i)}));
                      }
                    },
                    itemName);
}

// Collections -----------------------------------------------------------------------------

int32_t TVlCustomAppStorage::ReadCollection(std::u16string_view path, TVlCollection& collection,
                                            bool clearFirst, std::u16string_view itemName) {
  if (!ListStored(path, itemName) && FStorageOptions->DefaultIfValueNotExists()) {
    return collection.Count();
  }
  collection.BeginUpdate();
  struct EndCollectionUpdate {
    TVlCollection& c;
    ~EndCollectionUpdate() { c.EndUpdate(); }
  } end{collection};
  if (clearFirst) collection.Clear();
  ReadPersistent(path, &collection, true, false);  // the collection's own properties
  return ReadList(path, [&collection](TVlCustomAppStorage& store, std::u16string_view listPath,
                                      int32_t index, std::u16string_view name) {
    QObject* item = collection.Add();
    const IgnoreListOf ignore(item);
    store.ReadPersistent(NormalizePaths({listPath, store.ItemNameIndexPath(name, index)}), item, true,
                         true, ignore.get());
  }, itemName);
}

void TVlCustomAppStorage::WriteCollection(std::u16string_view path, TVlCollection& collection,
                                          std::u16string_view itemName) {
  WriteList(path, collection.Count(),
            [&collection](TVlCustomAppStorage& store, std::u16string_view listPath, int32_t index,
                          std::u16string_view name) {
              QObject* item = collection.Item(index);
              if (!item || IsReadOnlyPropertyStore(item)) return;
              const IgnoreListOf ignore(item);
              store.WritePersistent(NormalizePaths({listPath, store.ItemNameIndexPath(name, index)}),
                                    item, true, ignore.get());
            },
            [](TVlCustomAppStorage& store, std::u16string_view listPath, int32_t first, int32_t last,
               std::u16string_view name) {
              for (int32_t i = first; i <= last; ++i) {
                store.DeleteValue(NormalizePaths({listPath, store.ItemNameIndexPath(name, i)}));
              }
            },
            itemName);
  WritePersistent(path, &collection, true);  // the collection's own properties
}

}  // namespace veltrum::storage
