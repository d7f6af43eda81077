// The property store: loading and storing a component's own properties, child stores,
// the last-save-time guard and the optional cross-process lock.
#include "storage/VlPropertyStore.h"

#include <QDateTime>
#include <QMetaProperty>
#include <memory>

#include "platform/DebugLog.h"
#include "platform/pure/AsciiText.h"
#include "storage/VlTypeInfo.h"
#include "storage/detail/DayCount.h"
#include "storage/detail/QtText.h"
#include "storage/detail/UpdateScope.h"
#include "storage/utils/BoundedLock.h"
#include "storage/utils/VcMime.h"
#include "storage/utils/VcStrings.h"

namespace veltrum::storage {
using detail::ToQt;
using detail::UpdateScope;

namespace {

const QStringList& InternalIgnoreNames() {
  static const QStringList names = {
      "AboutVL", "AppStorage", "AppStoragePath", "AutoLoad", "ClearBeforeLoad", "Name", "Tag",
      "Enabled", "ReadOnly", "DeleteBeforeStore", "IgnoreLastLoadTime", "IgnoreProperties",
      "OnBeforeLoadProperties", "OnAfterLoadProperties", "OnBeforeStoreProperties",
      "OnAfterStoreProperties", "SynchronizeLoadProperties", "SynchronizeStoreProperties"};
  return names;
}

TDateTime Now() { return detail::ToDayCount(QDateTime::currentDateTime()); }

// Runs an operation under the named lock of this user's processes, or directly without
// one. Past the lock's bound it runs all the same, and the debug log says so.
template <class Operation>
void UnderLock(bool synchronize, const std::u16string& lockName, Operation&& operation) {
  if (!synchronize) return operation();
  const TBoundedLock lock(FromAscii(Base64EncodePlain(ToUtf8(lockName))),
                          u"Property store: the lock of \"" + lockName + u"\"");
  lock.LogWhenNewlyWithout();
  operation();
}

}  // namespace

TVlCustomPropertyStore::TVlCustomPropertyStore(QObject* owner)
    : TVlComponent(owner), FIntIgnoreProperties(InternalIgnoreNames()), FLastLoadTime(Now()) {}

TVlCustomPropertyStore::~TVlCustomPropertyStore() { StoreOnDestroy(); }

void TVlCustomPropertyStore::StoreOnDestroy() noexcept {
  if (!FAutoLoad || FStoredOnDestroy) return;
  FStoredOnDestroy = true;
  try {
    StoreProperties();
  } catch (const std::exception& error) {
    platform::DebugLog(std::string("Property store: not stored at destruction: ") + error.what());
  }
}

void TVlCustomPropertyStore::Loaded() {
  if (FAutoLoad) LoadProperties();
}

void TVlCustomPropertyStore::SetAutoLoad(bool value) {
  if (!parent()) return;
  FAutoLoad = dynamic_cast<TVlCustomPropertyStore*>(parent()) ? false : value;
}

void TVlCustomPropertyStore::SetIgnoreProperties(const QStringList& value) {
  FIgnoreProperties.clear();
  for (const QString& name : value) IgnorePropertiesAddDelete(name, false);
}

void TVlCustomPropertyStore::IgnorePropertiesAddDelete(const QString& name, bool remove) {
  const bool present = FIgnoreProperties.contains(name, Qt::CaseInsensitive);
  if (remove) {
    FIgnoreProperties.removeIf([&](const QString& each) { return each.compare(name, Qt::CaseInsensitive) == 0; });
  } else if (!present) {
    FIgnoreProperties.append(name);
    FIgnoreProperties.sort(Qt::CaseInsensitive);
  }
}

QStringList TVlCustomPropertyStore::CombinedIgnoreProperties() const {
  QStringList combined;
  for (const QStringList* list : {&FIntIgnoreProperties, &FIgnoreProperties}) {
    for (const QString& name : *list) {
      if (!combined.contains(name, Qt::CaseInsensitive)) combined.append(name);
    }
  }
  combined.sort(Qt::CaseInsensitive);
  return combined;
}

bool TVlCustomPropertyStore::IgnoreProperty(const QString& name) const {
  return FIntIgnoreProperties.contains(name, Qt::CaseInsensitive) ||
         FIgnoreProperties.contains(name, Qt::CaseInsensitive);
}

TVlCustomPropertyStore* TVlCustomPropertyStore::PropertyStoreOf(std::u16string_view name) const {
  const QMetaObject* meta = metaObject();
  const int index = meta->indexOfProperty(ToQt(name).toLatin1().constData());
  if (index < 0) return nullptr;
  const QMetaProperty property = meta->property(index);
  if (PropertyTypeKind(property) != TTypeKind::tkClass) return nullptr;
  return dynamic_cast<TVlCustomPropertyStore*>(property.read(this).value<QObject*>());
}

template <class Child>
void TVlCustomPropertyStore::ForEachChild(Child&& child) const {
  for (int i = 0; i < PropertyCount(); ++i) {
    const std::u16string name = GetPropertyName(i);
    if (IgnoreProperty(ToQt(name))) continue;
    if (TVlCustomPropertyStore* store = PropertyStoreOf(name)) child(name, *store);
  }
}

void TVlCustomPropertyStore::UpdateChildPaths(std::u16string_view oldPath) {
  if (!FAppStorage) return;
  const std::u16string old = oldPath.empty() ? FAppStoragePath : std::u16string(oldPath);
  ForEachChild([&](const std::u16string& name, TVlCustomPropertyStore& child) {
    const std::u16string translated = FAppStorage->TranslatePropertyName(this, name, false);
    const std::u16string expected = NormalizePaths({old, translated});
    if (child.AppStoragePath() == expected || child.AppStoragePath().empty()) {
      child.SetAppStoragePath(NormalizePaths({FAppStoragePath, translated}));
    }
  });
}

void TVlCustomPropertyStore::SetAppStoragePath(std::u16string_view value) {
  if (value == FAppStoragePath) return;
  const std::u16string old = FAppStoragePath;
  FAppStoragePath = value;
  UpdateChildPaths(old.empty() ? u"\\" : old);
}

void TVlCustomPropertyStore::SetAppStorage(TVlCustomAppStorage* value) {
  if (value == FAppStorage.data()) return;
  FAppStorage = value;
  ForEachChild([value](const std::u16string&, TVlCustomPropertyStore& child) { child.SetAppStorage(value); });
  UpdateChildPaths({});
}

void TVlCustomPropertyStore::DisableChildAutoLoad() {
  ForEachChild([](const std::u16string&, TVlCustomPropertyStore& child) { child.FAutoLoad = false; });
}

bool TVlCustomPropertyStore::ValidateData() {
  bool valid = true;
  ForEachChild([&valid](const std::u16string&, TVlCustomPropertyStore& child) {
    if (valid) valid = child.ValidateData();
  });
  return valid;
}

void TVlCustomPropertyStore::LoadProperties() {
  if (!FEnabled || !FAppStorage) return;
  const char16_t* prefix = FSynchronizeStoreProperties ? u"TVlCustomPropertyStore.LoadStoreProperties:"
                                                       : u"TVlCustomPropertyStore.LoadProperties:";
  UnderLock(FSynchronizeLoadProperties, prefix + FAppStoragePath, [this] { LoadPropertiesUnlocked(); });
}

void TVlCustomPropertyStore::LoadPropertiesUnlocked() {
  UpdateScope update(*FAppStorage);
  UpdateChildPaths({});
  FLastLoadTime = Now();
  if (FClearBeforeLoad) Clear();
  if (FOnBeforeLoadProperties) FOnBeforeLoadProperties(*this);
  LoadData();
  const QStringList ignore = CombinedIgnoreProperties();
  FAppStorage->ReadPersistent(FAppStoragePath, this, true, true, &ignore);
  if (FOnAfterLoadProperties) FOnAfterLoadProperties(*this);
}

void TVlCustomPropertyStore::StoreProperties() {
  if (!FEnabled || FReadOnly || !FAppStorage) return;
  const char16_t* prefix = FSynchronizeLoadProperties ? u"TVlCustomPropertyStore.LoadStoreProperties:"
                                                      : u"TVlCustomPropertyStore.StoreProperties:";
  UnderLock(FSynchronizeStoreProperties, prefix + FAppStoragePath, [this] { StorePropertiesUnlocked(); });
}

void TVlCustomPropertyStore::StorePropertiesUnlocked() {
  UpdateScope update(*FAppStorage);
  UpdateChildPaths({});
  DisableChildAutoLoad();
  // Another instance that saved after this one loaded wins.
  if (!FIgnoreLastLoadTime && !(ReadLastSaveTime() < FLastLoadTime)) return;
  if (FDeleteBeforeStore) FAppStorage->DeleteSubTree(FAppStoragePath);
  if (!StorePropertiesNow()) return;
  if (!FIgnoreLastLoadTime) {
    FAppStorage->WriteDateTime(NormalizePaths({FAppStoragePath, u"LastSaveTime"}), Now());
  }
  if (FOnBeforeStoreProperties) FOnBeforeStoreProperties(*this);
  StoreData();
  PrepareStore();
  const QStringList ignore = CombinedIgnoreProperties();
  FAppStorage->WritePersistent(FAppStoragePath, this, true, &ignore);
  if (FOnAfterStoreProperties) FOnAfterStoreProperties(*this);
}

TDateTime TVlCustomPropertyStore::ReadLastSaveTime() {
  if (!FEnabled || FAppStoragePath.empty() || !FAppStorage) return 0;
  try {
    const std::u16string path = NormalizePaths({FAppStoragePath, u"LastSaveTime"});
    return FAppStorage->ValueStored(path) ? FAppStorage->ReadDateTime(path, 0) : 0;
  } catch (...) {
    return 0;
  }
}

void TVlCustomPropertyStore::Assign(const TVlCustomPropertyStore& source) {
  if (!source.metaObject()->inherits(metaObject())) {
    throw EConvertError(u"Cannot assign a " + QString::fromLatin1(source.metaObject()->className()).toStdU16String() +
                        u" to a " + QString::fromLatin1(metaObject()->className()).toStdU16String());
  }
  CopyPublishedProperties(source, *this);
}

void TVlCustomPropertyStore::CopyPublishedProperties(const QObject& source, QObject& destination) {
  const QMetaObject* from = source.metaObject();
  const QMetaObject* to = destination.metaObject();
  for (int i = 1; i < from->propertyCount(); ++i) {
    const QMetaProperty property = from->property(i);
    const int target = to->indexOfProperty(property.name());
    if (target < 0) continue;
    const QMetaProperty destinationProperty = to->property(target);
    const TTypeKind kind = PropertyTypeKind(property);
    if (kind != PropertyTypeKind(destinationProperty)) continue;
    if (kind == TTypeKind::tkClass) {
      auto* sourceStore = dynamic_cast<TVlCustomPropertyStore*>(property.read(&source).value<QObject*>());
      auto* targetStore =
          dynamic_cast<TVlCustomPropertyStore*>(destinationProperty.read(&destination).value<QObject*>());
      if (sourceStore && targetStore) targetStore->Assign(*sourceStore);
      continue;
    }
    if (kind == TTypeKind::tkInt64 || kind == TTypeKind::tkWChar || kind == TTypeKind::tkWString) continue;
    if (destinationProperty.isWritable()) destinationProperty.write(&destination, property.read(&source));
  }
}

TVlCustomPropertyStore* TVlCustomPropertyStore::Clone(QObject* owner) const {
  QObject* created = metaObject()->newInstance(Q_ARG(QObject*, owner));
  auto* clone = dynamic_cast<TVlCustomPropertyStore*>(created);
  if (!clone) {
    const std::unique_ptr<QObject> discard(created);
    return nullptr;
  }
  clone->Assign(*this);
  return clone;
}

bool TVlCustomPropertyStore::EditIntf_IsPropertySimple(std::u16string_view name) const {
  if (!name.empty()) {
    const TVlCustomPropertyStore* child = PropertyStoreOf(name);
    if (!child) return true;
    return !child->IsListStore() && child->EditIntf_IsPropertySimple({});
  }
  for (int i = 0; i < PropertyCount(); ++i) {
    const std::u16string property = GetPropertyName(i);
    if (EditIntf_DisplayProperty(ToQt(property)) && !EditIntf_IsPropertySimple(property)) return false;
  }
  return true;
}

std::u16string TVlCustomPropertyStore::EditIntf_TranslatePropertyName(std::u16string_view name) {
  std::u16string result;
  bool afterLower = false;
  for (const char16_t c : name) {
    const bool lower = platform::IsAsciiLower(c);
    if (c == u'_' || c == u'.' || c == u' ') {
      result += u' ';
    } else {
      if (!lower && afterLower) result += u' ';
      result += c;
    }
    afterLower = lower;
  }
  return result;
}

}  // namespace veltrum::storage
