// The property list store's entries and their stored form.
#include "storage/VlPropertyListStore.h"

#include <algorithm>
#include <memory>

#include "storage/detail/QtText.h"

namespace veltrum::storage {
using detail::ToQt;

namespace {

bool LessIgnoringCase(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; }

}  // namespace

TVlCustomPropertyListStore::TVlCustomPropertyListStore(QObject* owner) : TVlCustomPropertyStore(owner) {
  for (const char* name : {"ItemName", "FreeObjects", "CreateListEntries"}) AddInternalIgnoreProperty(name);
}

TVlCustomPropertyListStore::~TVlCustomPropertyListStore() {
  StoreOnDestroy();
  Clear();
}

void TVlCustomPropertyListStore::ReleaseObject(QObject* object) {
  if (!FFreeObjects || !object) return;
  const std::unique_ptr<QObject> owned(object);  // the entry owned it
}

void TVlCustomPropertyListStore::SetObject(int index, QObject* object) {
  FItems.at(size_t(index)).object = object;
}

int TVlCustomPropertyListStore::AddObject(const QString& text, QObject* object) {
  if (object && FFreeObjects && !object->parent()) object->setParent(this);
  if (!FSorted) {
    FItems.push_back({text, object});
    return Count() - 1;
  }
  const auto at = std::upper_bound(FItems.begin(), FItems.end(), text,
                                   [](const QString& t, const Entry& e) { return LessIgnoringCase(t, e.text); });
  return int(FItems.insert(at, Entry{text, object}) - FItems.begin());
}

int TVlCustomPropertyListStore::IndexOf(const QString& text) const {
  for (int i = 0; i < Count(); ++i) {
    if (FItems[size_t(i)].text.compare(text, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

int TVlCustomPropertyListStore::IndexOfObject(const QObject* object) const {
  for (int i = 0; i < Count(); ++i) {
    if (FItems[size_t(i)].object == object) return i;
  }
  return -1;
}

QObject* TVlCustomPropertyListStore::CreateObject() {
  throw EVLException(u"Abstract error: TVlCustomPropertyListStore.CreateObject");
}

QObject* TVlCustomPropertyListStore::CreateAddObject(const QString& name) {
  QObject* object = CreateObject();
  AddObject(name, object);
  return object;
}

void TVlCustomPropertyListStore::SetSorted(bool value) {
  FSorted = value;
  if (value) {
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const Entry& a, const Entry& b) { return LessIgnoringCase(a.text, b.text); });
  }
}

void TVlCustomPropertyListStore::Clear() {
  for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) {
    QObject* object = std::exchange(it->object, nullptr);
    ReleaseObject(object);
  }
  FItems.clear();
}

bool TVlCustomPropertyListStore::ValidateData() {
  for (const Entry& entry : FItems) {
    auto* store = dynamic_cast<TVlCustomPropertyStore*>(entry.object);
    if (store && !store->ValidateData()) return false;
  }
  return true;
}

QObject* TVlCustomPropertyListStore::ListEditIntf_GetObject(int index) const {
  return index >= 0 && index < Count() ? GetObject(index) : nullptr;
}

void TVlCustomPropertyListStore::ListEditIntf_MoveObject(int from, int to) {
  if (from < 0 || from >= Count() || to < 0 || to >= Count()) return;
  const Entry moved = FItems[size_t(from)];
  FItems.erase(FItems.begin() + from);
  FItems.insert(FItems.begin() + to, moved);
}

void TVlCustomPropertyListStore::ListEditIntf_Sort(bool ascending) {
  if (ascending) {
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const Entry& a, const Entry& b) { return LessIgnoringCase(a.text, b.text); });
  } else {
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const Entry& a, const Entry& b) { return CompareItemsDescending(a.text, b.text) < 0; });
  }
}

int TVlCustomPropertyListStore::CompareItemsDescending(const QString& first, const QString& second) {
  const int order = QString::compare(first, second, Qt::CaseSensitive);
  return order == 0 ? 0 : (order > 0 ? -1 : 1);
}

QObject* TVlCustomPropertyListStore::ListEditIntf_CreateObject() {
  QObject* object = CreateObject();
  AddObject(QStringLiteral("New ") + ToQt(FItemName), object);
  return object;
}

QObject* TVlCustomPropertyListStore::ListEditIntf_CloneObject(int index) {
  QObject* source = ListEditIntf_GetObject(index);
  if (!source) return nullptr;
  if (auto* store = dynamic_cast<TVlCustomPropertyStore*>(source)) {
    TVlCustomPropertyStore* clone = store->Clone(this);
    if (clone) AddObject(QStringLiteral("New ") + ToQt(FItemName), clone);
    return clone;
  }
  QObject* clone = ListEditIntf_CreateObject();
  if (clone) CopyPublishedProperties(*source, *clone);
  return clone;
}

void TVlCustomPropertyListStore::ListEditIntf_DeleteObject(int index) {
  if (index < 0 || index >= Count()) return;
  QObject* object = std::exchange(FItems[size_t(index)].object, nullptr);
  FItems.erase(FItems.begin() + index);
  ReleaseObject(object);
}

void TVlCustomPropertyListStore::StoreObject(QObject* object, const std::u16string& itemPath) {
  if (auto* store = dynamic_cast<TVlCustomPropertyStore*>(object)) {
    store->SetAppStoragePath(itemPath);
    store->SetAppStorage(AppStorage());
    store->StoreProperties();
  } else {
    const QStringList ignore = CombinedIgnoreProperties();
    AppStorage()->WritePersistent(itemPath, object, true, &ignore);
  }
}

void TVlCustomPropertyListStore::LoadObject(QObject* object, const std::u16string& itemPath) {
  if (auto* store = dynamic_cast<TVlCustomPropertyStore*>(object)) {
    store->SetAppStoragePath(itemPath);
    store->SetAppStorage(AppStorage());
    store->LoadProperties();
  } else {
    const QStringList ignore = CombinedIgnoreProperties();
    AppStorage()->ReadPersistent(itemPath, object, true, true, &ignore);
  }
}

void TVlCustomPropertyListStore::StoreData() {
  AppStorage()->WriteList(
      AppStoragePath(), Count(),
      [this](TVlCustomAppStorage& store, std::u16string_view path, int32_t index, std::u16string_view name) {
        const Entry& entry = FItems[size_t(index)];
        const std::u16string itemPath = NormalizePaths({path, store.ItemNameIndexPath(name, index)});
        if (!entry.object) return store.WriteString(itemPath, entry.text.toStdU16String());
        StoreObject(entry.object, itemPath);
        if (!entry.text.isEmpty()) {
          store.WriteString(NormalizePaths({itemPath, FItemsObjectName}), entry.text.toStdU16String());
        }
      },
      [](TVlCustomAppStorage& store, std::u16string_view path, int32_t first, int32_t last,
         std::u16string_view name) {
        for (int32_t i = last; i >= first; --i) store.DeleteValue(NormalizePaths({path, store.ItemNameIndexPath(name, i)}));
      },
      FItemName);
}

void TVlCustomPropertyListStore::LoadData() {
  AppStorage()->ReadList(
      AppStoragePath(),
      [this](TVlCustomAppStorage& store, std::u16string_view path, int32_t index, std::u16string_view name) {
        const std::u16string itemPath = NormalizePaths({path, store.ItemNameIndexPath(name, index)});
        const std::u16string textPath = NormalizePaths({itemPath, FItemsObjectName});
        const auto objectText = [&] { return ToQt(store.ValueStored(textPath) ? store.ReadString(textPath) : u""); };
        if (index < Count()) {
          Entry& entry = FItems[size_t(index)];
          if (entry.object) {
            LoadObject(entry.object, itemPath);
            entry.text = objectText();
          } else {
            entry.text = ToQt(store.ReadString(itemPath));
          }
        } else if (FCreateListEntries) {
          QObject* object = CreateObject();
          if (object) {
            LoadObject(object, itemPath);
            AddObject(objectText(), object);
          } else {
            AddObject(ToQt(store.ReadString(itemPath)), nullptr);
          }
        }
      },
      FItemName);
}

}  // namespace veltrum::storage
