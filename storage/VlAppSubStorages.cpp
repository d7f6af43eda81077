// Sub-storage items, their collection and the property engine list.
#include "storage/VlAppSubStorages.h"

#include <QObject>
#include <algorithm>

#include "storage/VlAppStorage.h"
#include "storage/VlAppStoragePaths.h"

namespace veltrum::storage {
namespace {

bool StartsWithText(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

}  // namespace

TVlAppSubStorage::~TVlAppSubStorage() { QObject::disconnect(FDestroyedConnection); }

TVlCustomAppStorage& TVlAppSubStorage::OwnerStorage() const { return FCollection.Owner(); }

int TVlAppSubStorage::Index() const {
  for (int i = 0; i < FCollection.Count(); ++i) {
    if (&FCollection.Item(i) == this) return i;
  }
  return -1;
}

void TVlAppSubStorage::SetRootPath(std::u16string_view value) {
  const std::u16string root = NormalizePaths({value});
  if (root == FRootPath) return;
  if (!FCollection.IsUniqueRootPath(root, Index())) {
    throw EVLAppStorageError(u"'" + root + u"' is not a unique root path");
  }
  FRootPath = root;
}

void TVlAppSubStorage::SetAppStorage(TVlCustomAppStorage* value) {
  if (value == FAppStorage.data()) return;
  TVlCustomAppStorage& owner = OwnerStorage();
  if (value && (value == &owner || value->ContainsSubStorage(&owner))) {
    throw EVLAppStorageError(u"Circular reference of storages");
  }
  QObject::disconnect(FDestroyedConnection);
  FAppStorage = value;
  if (value) {
    // The guarded pointer is already empty when the signal arrives: remove by item.
    TVlAppSubStorages* collection = &FCollection;
    FDestroyedConnection = QObject::connect(value, &QObject::destroyed, &owner, [collection, this] {
      const int index = Index();
      if (index >= 0) collection->Delete(index);
    });
  }
}

std::u16string TVlAppSubStorage::DisplayName() const {
  if (FRootPath.empty() || !FAppStorage) return u"TVlAppSubStorage";
  return u"\\" + FRootPath + u"=" + FAppStorage->objectName().toStdU16String();
}

TVlAppSubStorages::~TVlAppSubStorages() = default;

TVlAppSubStorage& TVlAppSubStorages::Add(std::u16string_view rootPath,
                                         TVlCustomAppStorage* appStorage) {
  FItems.push_back(std::make_unique<TVlAppSubStorage>(*this));
  try {
    FItems.back()->SetRootPath(rootPath);
    FItems.back()->SetAppStorage(appStorage);
  } catch (...) {
    FItems.pop_back();
    throw;
  }
  return *FItems.back();
}

void TVlAppSubStorages::SetItem(int index, const TVlAppSubStorage& value) {
  TVlAppSubStorage& item = Item(index);
  item.SetRootPath(value.RootPath());
  item.SetAppStorage(value.AppStorage());
}

void TVlAppSubStorages::Delete(int index) {
  if (index >= 0 && index < Count()) FItems.erase(FItems.begin() + index);
}

void TVlAppSubStorages::Delete(std::u16string_view rootPath, bool includeSubPaths) {
  const std::u16string root = NormalizePaths({rootPath});
  if (root.empty()) return;
  for (int i = Count() - 1; i >= 0; --i) {
    const std::u16string& itemRoot = FItems[size_t(i)]->RootPath();
    if (SameText(itemRoot, root) || (includeSubPaths && StartsWithText(itemRoot, root + u'\\'))) {
      Delete(i);
    }
  }
}

void TVlAppSubStorages::Delete(const TVlCustomAppStorage* appStorage) {
  for (int i = Count() - 1; i >= 0; --i) {
    if (FItems[size_t(i)]->AppStorage() == appStorage) Delete(i);
  }
}

TVlAppSubStorage* TVlAppSubStorages::FindSubStorage(std::u16string_view path, int ignoreIndex) const {
  const std::u16string normalized = NormalizePaths({path});
  TVlAppSubStorage* best = nullptr;
  for (int i = 0; i < Count(); ++i) {
    if (i == ignoreIndex) continue;
    const std::u16string& root = FItems[size_t(i)]->RootPath();
    if (root.empty() || normalized.size() <= root.size()) continue;
    if (!StartsWithText(normalized, root) || normalized[root.size()] != u'\\') continue;
    if (!best || root.size() > best->RootPath().size()) best = FItems[size_t(i)].get();
  }
  return best;
}

bool TVlAppSubStorages::IsUniqueRootPath(std::u16string_view rootPath, int ignoreIndex) const {
  return FindSubStorage(NormalizePaths({rootPath}) + u"\\*", ignoreIndex) == nullptr;
}

TVlAppStoragePropertyEngineList::~TVlAppStoragePropertyEngineList() {
  while (!FEngines.empty()) FEngines.pop_back();
}

void TVlAppStoragePropertyEngineList::UnregisterEngine(const std::type_info& engineClass) {
  const auto found = std::find_if(FEngines.begin(), FEngines.end(), [&](const auto& engine) {
    return typeid(*engine) == engineClass;
  });
  if (found != FEngines.end()) FEngines.erase(found);
}

TVlAppStoragePropertyBaseEngine* TVlAppStoragePropertyEngineList::GetEngine(QObject* object,
                                                                            QObject* property) const {
  for (const auto& engine : FEngines) {
    if (engine->Supports(object, property)) return engine.get();
  }
  return nullptr;
}

bool TVlAppStoragePropertyEngineList::ReadProperty(TVlCustomAppStorage& storage,
                                                   std::u16string_view path, QObject* object,
                                                   QObject* property, bool recursive, bool clearFirst,
                                                   const QStringList* ignoreProperties) const {
  TVlAppStoragePropertyBaseEngine* engine = GetEngine(object, property);
  if (engine) engine->ReadProperty(storage, path, object, property, recursive, clearFirst, ignoreProperties);
  return engine != nullptr;
}

bool TVlAppStoragePropertyEngineList::WriteProperty(TVlCustomAppStorage& storage,
                                                    std::u16string_view path, QObject* object,
                                                    QObject* property, bool recursive,
                                                    const QStringList* ignoreProperties) const {
  TVlAppStoragePropertyBaseEngine* engine = GetEngine(object, property);
  if (engine) engine->WriteProperty(storage, path, object, property, recursive, ignoreProperties);
  return engine != nullptr;
}

TVlAppStoragePropertyEngineList& PropertyEngineList() {
  static TVlAppStoragePropertyEngineList list;
  return list;
}

}  // namespace veltrum::storage
