// Listed component properties through the store's property operations.
#include "storage/VlPropertyStorage.h"

#include <QMap>
#include <memory>

#include "platform/DebugLog.h"
#include "storage/VlTypeInfo.h"
#include "storage/detail/QtText.h"

namespace veltrum::storage {
using detail::ToQt;

namespace {

std::u16string NameOf(const QObject* object) { return object->objectName().toStdU16String(); }

bool IsStoredKind(const QMetaProperty& property) {
  return PropertyTypeKind(property) != TTypeKind::tkUnknown;
}

// A component reference: an object held by a property, other than a collection.
QObject* HeldComponent(const QObject* object, const QMetaProperty& property) {
  if (PropertyTypeKind(property) != TTypeKind::tkClass) return nullptr;
  QObject* held = property.read(object).value<QObject*>();
  return dynamic_cast<TVlCollection*>(held) ? nullptr : held;
}

}  // namespace

bool SplitStoredEntry(std::u16string_view item, std::u16string& compName, std::u16string& propName) {
  const size_t dot = item.find(u'.');
  if (dot == std::u16string_view::npos) return false;
  compName = TrimBlanks(item.substr(0, dot));
  propName = TrimBlanks(item.substr(dot + 1));
  return !compName.empty() && !propName.empty();
}

std::u16string JoinStoredEntry(std::u16string_view compName, std::u16string_view propName) {
  if (compName.empty() || propName.empty()) return {};
  return std::u16string(compName) + u"." + std::u16string(propName);
}

std::u16string RenameStoredEntry(std::u16string_view item, std::u16string_view newName) {
  std::u16string compName, propName;
  return SplitStoredEntry(item, compName, propName) ? JoinStoredEntry(newName, propName) : std::u16string();
}

void BindStoredEntries(QObject* form, TVlStoredEntries& list, bool fromForm) {
  if (!form) return;
  for (size_t i = list.size(); i-- > 0;) {
    TVlStoredEntry& entry = list[i];
    std::u16string compName, propName;
    if (!SplitStoredEntry(entry.text, compName, propName)) {
      list.erase(list.begin() + ptrdiff_t(i));
    } else if (fromForm) {
      entry.object = form->findChild<QObject*>(ToQt(compName));
      if (!entry.object) list.erase(list.begin() + ptrdiff_t(i));
    } else if (entry.object) {
      entry.text = JoinStoredEntry(NameOf(entry.object), propName);
    } else {
      list.erase(list.begin() + ptrdiff_t(i));
    }
  }
}

TVlPropInfoList::TVlPropInfoList(const QObject* object) {
  if (!object) return;
  const QMetaObject* meta = object->metaObject();
  for (int i = 1; i < meta->propertyCount(); ++i) {
    if (IsStoredKind(meta->property(i))) FList.push_back(meta->property(i));
  }
  std::sort(FList.begin(), FList.end(), [](const QMetaProperty& a, const QMetaProperty& b) {
    return qstricmp(a.name(), b.name()) < 0;
  });
}

const QMetaProperty* TVlPropInfoList::Find(std::u16string_view name) const {
  const QByteArray wanted = ToQt(name).toUtf8().left(255);
  // Qt classes may declare the same name in two letter cases ("checked" and "Checked"):
  // the exact spelling wins.
  for (const QMetaProperty& property : FList) {
    if (wanted == property.name()) return &property;
  }
  // Otherwise the one declared last, by the most derived class.
  const QMetaProperty* found = nullptr;
  for (const QMetaProperty& property : FList) {
    if (qstricmp(property.name(), wanted.constData()) == 0 &&
        (!found || property.propertyIndex() > found->propertyIndex())) {
      found = &property;
    }
  }
  return found;
}

bool TVlPropInfoList::Contains(const QMetaProperty& property) const {
  return std::any_of(FList.begin(), FList.end(), [&](const QMetaProperty& each) {
    return each.metaType() == property.metaType() && qstricmp(each.name(), property.name()) == 0;
  });
}

void TVlPropInfoList::Intersect(const TVlPropInfoList& list) {
  for (int i = Count() - 1; i >= 0; --i) {
    if (!list.Contains(FList[size_t(i)])) Delete(i);
  }
}

std::u16string TVlPropertyStorage::ReadStorageString(std::u16string_view path, std::u16string_view item,
                                                     std::u16string_view defaultValue) {
  if (!FAppStorage) return std::u16string(defaultValue);
  return FAppStorage->ReadString(
      NormalizePaths({path, FAppStorage->TranslatePropertyName(nullptr, item, true)}), defaultValue);
}

void TVlPropertyStorage::WriteStorageString(std::u16string_view path, std::u16string_view item,
                                            std::u16string_view value) {
  if (FAppStorage) {
    FAppStorage->WriteString(NormalizePaths({path, FAppStorage->TranslatePropertyName(nullptr, item, false)}),
                             value);
  }
}

void TVlPropertyStorage::EraseStorageSection(std::u16string_view path) {
  if (FAppStorage) FAppStorage->DeleteSubTree(path);
}

std::unique_ptr<TVlPropertyStorage> TVlPropertyStorage::CreateStorageCopy() const {
  auto copy = std::make_unique<TVlPropertyStorage>();
  copy->SetAppStorage(FAppStorage);
  return copy;
}

void TVlPropertyStorage::StoreAnyProperty(const QMetaProperty* property) {
  if (!property || !property->isWritable() || !FAppStorage) return;
  StorePropertyValue(FAppStoragePath, PropertyValueName(QString::fromLatin1(property->name()).toStdU16String()),
                     FObject, *property);
}

void TVlPropertyStorage::LoadAnyProperty(const QMetaProperty* property) {
  if (!property || !property->isWritable() || !FAppStorage) return;
  try {
    LoadPropertyValue(FAppStoragePath, PropertyValueName(QString::fromLatin1(property->name()).toStdU16String()),
                      FObject, *property);
  } catch (const std::exception& error) {
    // One unreadable value does not stop the others, whatever a setter throws.
    platform::DebugLog(std::string("Settings: property not restored: ") + error.what());
  } catch (...) {
    platform::DebugLog(std::string("Settings: property not restored: ") + property->name());
  }
}

void TVlPropertyStorage::StoreProperties(const QStringList& propList) {
  const TVlPropInfoList properties(FObject);
  for (const QString& name : propList) StoreAnyProperty(properties.Find(name.toStdU16String()));
}

void TVlPropertyStorage::LoadProperties(const QStringList& propList) {
  const TVlPropInfoList properties(FObject);
  for (const QString& name : propList) LoadAnyProperty(properties.Find(name.toStdU16String()));
}

void TVlPropertyStorage::StorePropertyValue(std::u16string_view path, std::u16string_view itemName,
                                            QObject* object, const QMetaProperty& property) {
  const std::u16string valuePath =
      NormalizePaths({path, FAppStorage->TranslatePropertyName(object, itemName, false)});
  if (QObject* component = HeldComponent(object, property)) {
    FAppStorage->WriteString(valuePath, NameOf(component));
    return;
  }
  FAppStorage->WriteProperty(valuePath, object, QString::fromLatin1(property.name()).toStdU16String(), true);
}

QObject* TVlPropertyStorage::FindOwnedComponent(const QString& name) const {
  for (QObject* owner = FOwner; owner; owner = owner->parent()) {
    for (QObject* child : owner->children()) {
      if (child->objectName() == name) return child;
    }
  }
  return nullptr;
}

void TVlPropertyStorage::LoadPropertyValue(std::u16string_view path, std::u16string_view itemName,
                                           QObject* object, const QMetaProperty& property) {
  const std::u16string valuePath =
      NormalizePaths({path, FAppStorage->TranslatePropertyName(object, itemName, true)});
  if (HeldComponent(object, property)) {
    if (QObject* found = FindOwnedComponent(ToQt(FAppStorage->ReadString(valuePath)))) {
      property.write(object, QVariant::fromValue(found));
    }
    return;
  }
  if (FAppStorage->ValueStored(valuePath) || FAppStorage->IsFolder(valuePath, false)) {
    FAppStorage->ReadProperty(valuePath, object, QString::fromLatin1(property.name()).toStdU16String(),
                              true, true);
  }
}

template <class Action>
void TVlPropertyStorage::ForEachEntry(QObject* form, TVlStoredEntries& storedList, Action&& action) {
  BindStoredEntries(form, storedList, false);
  // One description list per component, however many entries name it.
  std::vector<std::pair<QString, std::unique_ptr<TVlPropInfoList>>> infos;
  const auto infoOf = [&infos](QObject* object) -> TVlPropInfoList& {
    for (auto& [name, list] : infos) {
      if (name.compare(object->objectName(), Qt::CaseInsensitive) == 0) return *list;
    }
    infos.emplace_back(object->objectName(), std::make_unique<TVlPropInfoList>(object));
    return *infos.back().second;
  };
  FOwner = form;
  struct ClearOwner {
    QObject*& owner;
    ~ClearOwner() { owner = nullptr; }
  } clearOwner{FOwner};
  for (TVlStoredEntry& entry : storedList) {
    std::u16string compName, propName;
    if (!SplitStoredEntry(entry.text, compName, propName) || !entry.object) continue;
    FObject = entry.object;
    FPrefix = NameOf(FObject) + u"_";
    action(infoOf(FObject).Find(propName));
  }
}

void TVlPropertyStorage::StoreObjectsProps(QObject* form, TVlStoredEntries& storedList) {
  ForEachEntry(form, storedList, [this](const QMetaProperty* property) { StoreAnyProperty(property); });
}

void TVlPropertyStorage::LoadObjectsProps(QObject* form, TVlStoredEntries& storedList) {
  ForEachEntry(form, storedList, [this](const QMetaProperty* property) { LoadAnyProperty(property); });
}

}  // namespace veltrum::storage
