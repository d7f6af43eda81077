// The wrappers' facts and the property values as text.
#include <QLocale>
#include <QMetaProperty>
#include <QVariant>

#include "platform/pure/MessageText.h"
#include "platform/pure/ShownInput.h"
#include "storage/utils/Exceptions.h"
#include "storage/utils/VcStrings.h"
#include "storage/utils/detail/VcRTTIWrappers.h"

namespace veltrum::storage {
namespace detail {
namespace {

std::u16string Latin1(const char* text) { return QString::fromLatin1(text).toStdU16String(); }

[[noreturn]] void RaiseNoStringValue(std::u16string_view propName, std::u16string_view typeName) {
  throw EVcRTTIError(u"The property " + std::u16string(propName) + u" of type " + std::u16string(typeName) +
                     u" has no string value");
}

QVariant ReadValue(const QObject& object, std::u16string_view propName) {
  return FindPropertyOrRaise(object, propName).read(&object);
}

void WriteValue(QObject& object, std::u16string_view propName, const QVariant& value) {
  const QMetaProperty property = FindPropertyOrRaise(object, propName);
  if (!property.write(&object, value)) {
    throw EVcRTTIError(u"The property " + std::u16string(propName) + u" cannot be written");
  }
}

int64_t ParseInt64(std::u16string_view text) {
  int64_t value = 0;
  if (!TryStrToInt64(StrTrim(text), value)) {
    throw NotAnInteger(text);
  }
  return value;
}

}  // namespace

QMetaProperty FindPropertyOrRaise(const QObject& object, std::u16string_view name) {
  const QMetaObject* meta = object.metaObject();
  for (int i = 0; i < meta->propertyCount(); ++i) {
    const QMetaProperty property = meta->property(i);
    if (SameTextIgnoreCase(Latin1(property.name()), name)) return property;
  }
  throw EVcRTTIError(u"Unknown property '" + std::u16string(name) + u"'");
}

std::u16string TypeNameOf(PTypeInfo type) { return type ? type->Name : std::u16string(); }

// ---- ordinals, enumerations and sets ----------------------------------------------

std::u16string TVcOrdinalTypeInfo::SaveValueToString(const QObject& object, std::u16string_view propName) const {
  const QVariant value = ReadValue(object, propName);
  if (FTypeInfo->Kind == TTypeKind::tkWChar || FTypeInfo->Kind == TTypeKind::tkChar) {
    return FromAscii(std::to_string(value.value<QChar>().unicode()));
  }
  return FromAscii(std::to_string(value.toLongLong()));
}

void TVcOrdinalTypeInfo::LoadValueFromString(QObject& object, std::u16string_view propName,
                                             std::u16string_view text) const {
  const int64_t value = ParseInt64(text);
  if (value < INT32_MIN || value > INT32_MAX) throw NotAnInteger(text);
  QVariant converted = QVariant::fromValue(int(value));
  if (FTypeInfo->Kind == TTypeKind::tkWChar || FTypeInfo->Kind == TTypeKind::tkChar) {
    converted = QVariant::fromValue(QChar(char16_t(value)));
  }
  if (FTypeInfo->MetaType.isValid()) converted.convert(FTypeInfo->MetaType);
  WriteValue(object, propName, converted);
}

std::shared_ptr<IVcEnumerationTypeInfo> TVcEnumerationTypeInfo::GetBaseType() const {
  // Every enumeration Qt knows is its own base: there are no subranges.
  return std::make_shared<TVcEnumerationTypeInfo>(FTypeInfo);
}

std::u16string TVcEnumerationTypeInfo::GetNames(int64_t value) const {
  for (const TEnumName& each : FTypeInfo->Names) {
    if (each.Value == value) return each.Name;
  }
  return {};
}

int64_t TVcEnumerationTypeInfo::IndexOfName(std::u16string_view name) const {
  const auto& names = FTypeInfo->Names;
  for (auto each = names.rbegin(); each != names.rend(); ++each) {
    if (SameTextIgnoreCase(each->Name, name)) return each->Value;
  }
  return -1;
}

std::u16string TVcEnumerationTypeInfo::SaveValueToString(const QObject& object, std::u16string_view propName) const {
  const QVariant value = ReadValue(object, propName);
  const int64_t ordinal = value.typeId() == QMetaType::Bool ? int64_t(value.toBool()) : value.toLongLong();
  return GetNames(ordinal);
}

void TVcEnumerationTypeInfo::LoadValueFromString(QObject& object, std::u16string_view propName,
                                                 std::u16string_view text) const {
  const int64_t value = IndexOfName(StrTrim(text));
  if (value < 0 && GetNames(value).empty()) {
    throw EVcRTTIError(platform::Said("Unknown identifier '%1'.").Text(platform::ShownInput(ToUtf8(text))));
  }
  if (FTypeInfo->MetaType.id() == QMetaType::Bool) return WriteValue(object, propName, QVariant(value != 0));
  WriteValue(object, propName, QVariant(int(value)));
}

std::shared_ptr<IVcOrdinalTypeInfo> TVcSetTypeInfo::GetBaseType() const {
  return std::dynamic_pointer_cast<IVcOrdinalTypeInfo>(CreateTypeInfoWrapper(FTypeInfo->ElementType));
}

void TVcSetTypeInfo::GetAsList(uint32_t value, bool wantRanges, std::vector<std::u16string>& strings) const {
  // Elements are the element type's single-bit values in ascending order; a run of
  // neighbouring elements present is written as one range.
  const std::vector<TEnumName>& elements = FTypeInfo->ElementType->Names;
  size_t i = 0;
  while (i < elements.size()) {
    if (!(value & uint32_t(elements[i].Value))) {
      ++i;
      continue;
    }
    size_t last = i;
    while (last + 1 < elements.size() && (value & uint32_t(elements[last + 1].Value))) ++last;
    if (wantRanges && last > i) {
      strings.push_back(elements[i].Name + u" .. " + elements[last].Name);
    } else {
      for (size_t k = i; k <= last; ++k) strings.push_back(elements[k].Name);
    }
    i = last + 1;
  }
}

uint32_t TVcSetTypeInfo::SetAsList(const std::vector<std::u16string>& strings) const {
  const std::vector<TEnumName>& elements = FTypeInfo->ElementType->Names;
  const auto position = [&](std::u16string_view name) {
    for (size_t k = elements.size(); k-- > 0;) {
      if (SameTextIgnoreCase(elements[k].Name, name)) return int(k);
    }
    throw EVcRTTIError(platform::Said("Unknown identifier '%1'.").Text(platform::ShownInput(ToUtf8(name))));
  };
  uint32_t value = 0;
  for (const std::u16string& entry : strings) {
    const std::u16string trimmed = StrTrim(entry);
    if (trimmed.empty()) continue;
    const size_t dots = trimmed.find(u"..");
    const std::u16string low = dots == std::u16string::npos ? trimmed : StrTrim(trimmed.substr(0, dots));
    const std::u16string high = dots == std::u16string::npos ? trimmed : StrTrim(trimmed.substr(dots + 2));
    const int lowIndex = position(low);
    const int highIndex = position(high);
    for (int k = lowIndex; k <= highIndex; ++k) value |= uint32_t(elements[size_t(k)].Value);
  }
  return value;
}

std::u16string TVcSetTypeInfo::SaveValueToString(const QObject& object, std::u16string_view propName) const {
  return SetValueToString(FTypeInfo, uint32_t(ReadValue(object, propName).toUInt()), false, false);
}

void TVcSetTypeInfo::LoadValueFromString(QObject& object, std::u16string_view propName,
                                         std::u16string_view text) const {
  WriteValue(object, propName, QVariant(int(StringToSetValue(FTypeInfo, text))));
}

// ---- floats, strings and 64-bit integers ------------------------------------------

std::u16string TVcFloatTypeInfo::SaveValueToString(const QObject& object, std::u16string_view propName) const {
  // The user's number format, as every float shown to a person.
  return QLocale().toString(ReadValue(object, propName).toDouble(), 'g', 15).toStdU16String();
}

void TVcFloatTypeInfo::LoadValueFromString(QObject& object, std::u16string_view propName,
                                           std::u16string_view text) const {
  bool ok = false;
  const double value = QLocale().toDouble(QString::fromStdU16String(StrTrim(text)), &ok);
  if (!ok) throw NotAFloat(text);
  WriteValue(object, propName, QVariant(value));
}

std::u16string TVcStringTypeInfo::SaveValueToString(const QObject& object, std::u16string_view propName) const {
  return ReadValue(object, propName).toString().toStdU16String();
}

void TVcStringTypeInfo::LoadValueFromString(QObject& object, std::u16string_view propName,
                                            std::u16string_view text) const {
  const QString value = QString::fromStdU16String(std::u16string(text));
  if (FTypeInfo->Kind == TTypeKind::tkLString) return WriteValue(object, propName, value.toUtf8());
  WriteValue(object, propName, value);
}

std::u16string TVcInt64TypeInfo::SaveValueToString(const QObject& object, std::u16string_view propName) const {
  return FromAscii(std::to_string(ReadValue(object, propName).toLongLong()));
}

void TVcInt64TypeInfo::LoadValueFromString(QObject& object, std::u16string_view propName,
                                           std::u16string_view text) const {
  QVariant value(qlonglong(ParseInt64(text)));
  if (FTypeInfo->MetaType.isValid()) value.convert(FTypeInfo->MetaType);
  WriteValue(object, propName, value);
}

// ---- classes and their properties -------------------------------------------------

std::shared_ptr<IVcClassTypeInfo> TVcClassTypeInfo::GetParent() const {
  const QMetaObject* parent = FTypeInfo->MetaObject->superClass();
  if (!parent) return nullptr;
  return std::make_shared<TVcClassTypeInfo>(TypeInfoOf(*parent));
}

int TVcClassTypeInfo::GetTotalPropertyCount() const { return FTypeInfo->MetaObject->propertyCount(); }

int TVcClassTypeInfo::GetPropertyCount() const {
  return FTypeInfo->MetaObject->propertyCount() - FTypeInfo->MetaObject->propertyOffset();
}

std::shared_ptr<IVcPropInfo> TVcClassTypeInfo::GetProperties(int index) const {
  if (index < 0) return nullptr;
  if (index < GetPropertyCount()) {
    const QMetaObject* meta = FTypeInfo->MetaObject;
    return std::make_shared<TVcPropInfo>(meta->property(meta->propertyOffset() + index));
  }
  const auto parent = GetParent();
  return parent ? parent->GetProperties(index - GetPropertyCount()) : nullptr;
}

std::shared_ptr<IVcPropInfo> TVcClassTypeInfo::GetPropNames(std::u16string_view name) const {
  const QMetaObject* meta = FTypeInfo->MetaObject;
  for (int i = 0; i < meta->propertyCount(); ++i) {
    if (SameTextIgnoreCase(Latin1(meta->property(i).name()), name)) {
      return std::make_shared<TVcPropInfo>(meta->property(i));
    }
  }
  return nullptr;
}

std::u16string TVcClassTypeInfo::SaveValueToString(const QObject&, std::u16string_view propName) const {
  RaiseNoStringValue(propName, FTypeInfo->Name);
}

void TVcClassTypeInfo::LoadValueFromString(QObject&, std::u16string_view propName, std::u16string_view) const {
  RaiseNoStringValue(propName, FTypeInfo->Name);
}

IVcTypeInfoPtr TVcPropInfo::GetPropType() const { return CreateTypeInfoWrapper(PropertyTypeInfo(FPropInfo)); }

std::u16string TVcPropInfo::GetName() const { return Latin1(FPropInfo.name()); }

// Qt reads and writes every property through its class's static meta-call, which
// stands for the accessor.
uint64_t TVcPropInfo::GetReader() const {
  const QMetaObject* meta = FPropInfo.enclosingMetaObject();
  return meta && FPropInfo.isReadable() ? reinterpret_cast<uintptr_t>(meta->d.static_metacall) : 0;
}

uint64_t TVcPropInfo::GetWriter() const {
  if (!FPropInfo.isWritable()) return 0;
  const QMetaObject* meta = FPropInfo.enclosingMetaObject();
  return meta ? reinterpret_cast<uintptr_t>(meta->d.static_metacall) : 0;
}

uint64_t TVcPropInfo::GetStoredProc() const { return FPropInfo.isStored() ? 1 : 0; }

std::shared_ptr<IVcValueTypeInfo> TVcPropInfo::ValueType() const {
  const IVcTypeInfoPtr type = GetPropType();
  auto value = std::dynamic_pointer_cast<IVcValueTypeInfo>(type);
  if (!value) RaiseNoStringValue(GetName(), type->GetName());
  return value;
}

std::u16string TVcPropInfo::SaveValueToString(const QObject& object) const {
  return ValueType()->SaveValueToString(object, GetName());
}

void TVcPropInfo::LoadValueFromString(QObject& object, std::u16string_view text) const {
  ValueType()->LoadValueFromString(object, GetName(), text);
}

// ---- method types, interfaces and dynamic arrays ------------------------------------

TMethodKind TVcEventTypeInfo::GetMethodKind() const {
  if (FTypeInfo->Method.methodType() == QMetaMethod::Constructor) return mkConstructor;
  return FTypeInfo->ResultTypeName.empty() ? mkProcedure : mkFunction;
}

std::shared_ptr<IVcEventParamInfo> TVcEventTypeInfo::GetParameters(int index) const {
  if (index < 0 || index >= GetParameterCount()) return nullptr;
  return std::make_shared<TVcEventParamInfo>(FTypeInfo->Params[size_t(index)]);
}

std::u16string TVcEventTypeInfo::GetResultTypeName() const {
  return GetMethodKind() == mkFunction ? FTypeInfo->ResultTypeName : std::u16string();
}

std::shared_ptr<IVcInterfaceTypeInfo> TVcInterfaceTypeInfo::GetParent() const {
  if (!FTypeInfo->Parent) return nullptr;
  return std::make_shared<TVcInterfaceTypeInfo>(FTypeInfo->Parent);
}

TGUID TVcInterfaceTypeInfo::GetGUID() const {
  return (FTypeInfo->IntfFlags & ifHasGuid) ? FTypeInfo->Guid : TGUID{};
}

int TVcDynArrayTypeInfo::GetElementSize() const {
  return FTypeInfo->ElementType ? int(FTypeInfo->ElementType->MetaType.sizeOf()) : 0;
}

IVcTypeInfoPtr TVcDynArrayTypeInfo::GetElementType() const {
  return FTypeInfo->ElementType ? CreateTypeInfoWrapper(FTypeInfo->ElementType) : nullptr;
}

bool TVcDynArrayTypeInfo::GetElementsNeedCleanup() const {
  return FTypeInfo->ElementType && (FTypeInfo->ElementType->MetaType.flags() & QMetaType::NeedsDestruction);
}

int TVcDynArrayTypeInfo::GetVarType() const {
  return FTypeInfo->ElementType ? FTypeInfo->ElementType->MetaType.id() : QMetaType::UnknownType;
}

}  // namespace detail

IVcTypeInfoPtr CreateTypeInfoWrapper(PTypeInfo typeInfo) {
  using namespace detail;
  if (typeInfo == nullptr) return nullptr;
  switch (typeInfo->Kind) {
    case TTypeKind::tkInteger: case TTypeKind::tkChar: case TTypeKind::tkWChar:
      return std::make_shared<TVcOrdinalRangeTypeInfo>(typeInfo);
    case TTypeKind::tkEnumeration: return std::make_shared<TVcEnumerationTypeInfo>(typeInfo);
    case TTypeKind::tkFloat: return std::make_shared<TVcFloatTypeInfo>(typeInfo);
    case TTypeKind::tkString: case TTypeKind::tkLString: case TTypeKind::tkWString: case TTypeKind::tkUString:
      return std::make_shared<TVcStringTypeInfo>(typeInfo);
    case TTypeKind::tkSet: return std::make_shared<TVcSetTypeInfo>(typeInfo);
    case TTypeKind::tkClass: return std::make_shared<TVcClassTypeInfo>(typeInfo);
    case TTypeKind::tkMethod: return std::make_shared<TVcEventTypeInfo>(typeInfo);
    case TTypeKind::tkInterface: return std::make_shared<TVcInterfaceTypeInfo>(typeInfo);
    case TTypeKind::tkInt64: return std::make_shared<TVcInt64TypeInfo>(typeInfo);
    case TTypeKind::tkDynArray: return std::make_shared<TVcDynArrayTypeInfo>(typeInfo);
    default: return std::make_shared<TVcTypeInfo>(typeInfo);
  }
}

}  // namespace veltrum::storage
