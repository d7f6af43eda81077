// Listed properties and stored values of a form.
#include "storage/VlFormStorage.h"

#include <QDateTime>

#include "storage/detail/DayCount.h"
#include "storage/utils/VlVcUtils.h"

namespace veltrum::storage {
namespace {

enum class ValueGroup { Integer, Float, Date, Boolean, Text };

ValueGroup GroupOf(const QVariant& value) {
  if (IsIntegerVariant(value)) return ValueGroup::Integer;
  switch (value.metaType().id()) {
    case QMetaType::Double: case QMetaType::Float: return ValueGroup::Float;
    case QMetaType::QDateTime: case QMetaType::QDate: return ValueGroup::Date;
    case QMetaType::Bool: return ValueGroup::Boolean;
    default: return ValueGroup::Text;
  }
}

std::u16string TextOf(const QVariant& value) { return value.toString().toStdU16String(); }

}  // namespace

// Stored values ---------------------------------------------------------------------------

void TVlStoredValue::SetName(std::u16string_view value) {
  if (!value.empty() && !SameText(value, FName) && FStoredValues) {
    const int existing = FStoredValues->IndexOf(value);
    if (existing >= 0 && &FStoredValues->Item(existing) != this) {
      throw EVLException(u"String list does not allow duplicates");
    }
  }
  FName = value;
}

void TVlStoredValue::Assign(const TVlStoredValue& source) {
  FValue = source.FValue;
  SetName(source.FName);
  FKeyString = source.FKeyString;
}

void TVlStoredValue::Save() {
  TVlFormPlacement* placement = FStoredValues ? FStoredValues->Storage() : nullptr;
  if (!placement) return;
  const std::u16string path = placement->StorageConcatPaths({FStoredValues->Path(), FName});
  QVariant saveValue = FValue;
  if (FOnSave) FOnSave(*this, saveValue);
  if (!FKeyString.empty()) return placement->WriteString(path, XorEncodeHexUTF8(FKeyString, TextOf(saveValue)));
  switch (GroupOf(saveValue)) {
    case ValueGroup::Integer: placement->WriteInteger(path, saveValue.toInt()); break;
    case ValueGroup::Float: placement->WriteFloat(path, saveValue.toDouble()); break;
    case ValueGroup::Date: placement->WriteDateTime(path, detail::ToDayCount(saveValue.toDateTime())); break;
    case ValueGroup::Boolean: placement->WriteBoolean(path, saveValue.toBool()); break;
    case ValueGroup::Text: placement->WriteString(path, TextOf(saveValue)); break;
  }
}

void TVlStoredValue::Restore() {
  TVlFormPlacement* placement = FStoredValues ? FStoredValues->Storage() : nullptr;
  if (!placement) return;
  const std::u16string path = placement->StorageConcatPaths({FStoredValues->Path(), FName});
  QVariant restoreValue;
  if (!FKeyString.empty()) {
    const std::u16string text = placement->ReadString(path, XorEncodeHexUTF8(FKeyString, TextOf(FValue)));
    restoreValue = QString::fromStdU16String(XorDecodeHexUTF8(FKeyString, text));
  } else {
    switch (GroupOf(FValue)) {
      case ValueGroup::Integer: restoreValue = placement->ReadInteger(path, FValue.toInt()); break;
      case ValueGroup::Float: restoreValue = placement->ReadFloat(path, FValue.toDouble()); break;
      case ValueGroup::Date:
        restoreValue = detail::FromDayCount(placement->ReadDateTime(path, detail::ToDayCount(FValue.toDateTime())));
        break;
      case ValueGroup::Boolean: restoreValue = placement->ReadBoolean(path, FValue.toBool()); break;
      case ValueGroup::Text:
        restoreValue = QString::fromStdU16String(placement->ReadString(path, TextOf(FValue)));
        break;
    }
  }
  if (FOnRestore) FOnRestore(*this, restoreValue);
  FValue = restoreValue;
}

TVlStoredValue& TVlStoredValues::Add() {
  FItems.push_back(std::make_unique<TVlStoredValue>(this));
  return *FItems.back();
}

int TVlStoredValues::IndexOf(std::u16string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    if (SameText(FItems[size_t(i)]->Name(), name)) return i;
  }
  return -1;
}

QVariant TVlStoredValues::GetStoredValue(std::u16string_view name) const {
  const int index = IndexOf(name);
  return index < 0 ? QVariant::fromValue(nullptr) : FItems[size_t(index)]->Value();
}

void TVlStoredValues::SetStoredValue(std::u16string_view name, const QVariant& value) {
  const int index = IndexOf(name);
  if (index >= 0) return FItems[size_t(index)]->SetValue(value);
  TVlStoredValue& added = Add();
  added.SetName(name);
  added.SetValue(value);
}

TVlStoredValue* TVlStoredValues::GetValue(std::u16string_view name) const {
  const int index = IndexOf(name);
  return index < 0 ? nullptr : FItems[size_t(index)].get();
}

void TVlStoredValues::SetValue(std::u16string_view name, const TVlStoredValue& value) {
  if (TVlStoredValue* item = GetValue(name)) item->Assign(value);
}

void TVlStoredValues::SaveValues() {
  for (const auto& item : FItems) item->Save();
}

void TVlStoredValues::RestoreValues() {
  for (const auto& item : FItems) item->Restore();
}

// Form storage ----------------------------------------------------------------------------

TVlFormStorage::TVlFormStorage(QObject* owner) : TVlFormPlacement(owner) {}

TVlFormStorage::~TVlFormStorage() {
  for (const QMetaObject::Connection& watch : FWatches) disconnect(watch);
}

void TVlFormStorage::Loaded() {
  TVlFormPlacement::Loaded();
  FLoaded = true;
  BindToForm();
}

std::vector<std::u16string> TVlFormStorage::StoredProps() const {
  std::vector<std::u16string> texts;
  for (const TVlStoredEntry& entry : FStoredProps) texts.push_back(entry.text);
  return texts;
}

void TVlFormStorage::SetStoredProps(const std::vector<std::u16string>& entries) {
  FStoredProps.clear();
  for (const std::u16string& text : entries) FStoredProps.push_back({text, nullptr});
  if (FLoaded) BindToForm();
}

void TVlFormStorage::BindToForm() {
  BindStoredEntries(parent(), FStoredProps, true);
  SetNotification();
}

void TVlFormStorage::SetNotification() {
  for (const QMetaObject::Connection& watch : FWatches) disconnect(watch);
  FWatches.clear();
  for (size_t i = FStoredProps.size(); i-- > 0;) {
    if (QObject* object = FStoredProps[i].object) {
      FWatches.push_back(connect(object, &QObject::destroyed, this, [this, object] { DropEntriesOf(object); }));
    }
  }
}

void TVlFormStorage::DropEntriesOf(const QObject* freed) {
  // Depending on the class, a freed component's guarded pointers may already be empty.
  std::erase_if(FStoredProps, [freed](const TVlStoredEntry& entry) {
    return entry.object.isNull() || entry.object.data() == freed;
  });
}

QVariant TVlFormStorage::GetDefaultStoredValue(std::u16string_view name, const QVariant& defValue) const {
  const QVariant value = GetStoredValue(name);
  return value.isNull() ? defValue : value;
}

void TVlFormStorage::SetDefaultStoredValue(std::u16string_view name, const QVariant& defValue,
                                           const QVariant& value) {
  SetStoredValue(name, value.isNull() ? defValue : value);
}

void TVlFormStorage::SavePlacementData() {
  if (!FRestored) return;
  TVlFormPlacement::SavePlacementData();
  if (auto* handler = dynamic_cast<IAppStorageSelfHandler*>(parent())) {
    handler->SaveToStore(*AppStorage(), AppStoragePath());
  }
  SaveProperties();
  FStoredValues.SaveValues();
}

void TVlFormStorage::RestorePlacementData() {
  TVlFormPlacement::RestorePlacementData();
  FRestored = true;
  if (auto* handler = dynamic_cast<IAppStorageSelfHandler*>(parent())) {
    handler->LoadFromStore(*AppStorage(), AppStoragePath());
  }
  RestoreProperties();
  FStoredValues.RestoreValues();
}

void TVlFormStorage::SaveProperties() {
  TVlPropertyStorage storage;
  storage.SetAppStorage(AppStorage());
  storage.SetAppStoragePath(StorageConcatPaths({AppStoragePath(), FStoredPropsPath}));
  storage.StoreObjectsProps(parent(), FStoredProps);
}

void TVlFormStorage::RestoreProperties() {
  try {
    TVlPropertyStorage storage;
    storage.SetAppStorage(AppStorage());
    storage.SetAppStoragePath(StorageConcatPaths({AppStoragePath(), FStoredPropsPath}));
    storage.LoadObjectsProps(parent(), FStoredProps);
  } catch (const std::exception& error) {
    HandleException(error);
  }
}

}  // namespace veltrum::storage
