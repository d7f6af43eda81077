// Enumerations, sets and object properties in the store: each property kind has its
// stored form (booleans as TRUE/FALSE, enumerations by name or ordinal, sets as text or
// as a folder of booleans, objects as folders of their properties).
#include <QDateTime>
#include <QMetaObject>

#include "storage/VlAppStorage.h"
#include "storage/VlAppSubStorages.h"
#include "storage/VlPropertyStore.h"
#include "storage/VlTypeInfo.h"
#include "storage/detail/DayCount.h"
#include "storage/detail/QtText.h"

namespace veltrum::storage {
using detail::FromQt;
using detail::ToQt;

namespace {

// A text no element name can equal: blanks at both ends and punctuation inside.
constexpr std::u16string_view kNoElementName = u" !\"#$%&'()*+,-./ ";

QMetaProperty FindProperty(const QObject* object, std::u16string_view name) {
  const QMetaObject* meta = object->metaObject();
  const int exact = meta->indexOfProperty(ToQt(name).toUtf8().constData());
  if (exact >= 0) return meta->property(exact);
  for (int i = meta->propertyCount() - 1; i >= 0; --i) {  // the most derived declaration first
    if (SameText(FromQt(QString::fromLatin1(meta->property(i).name())), name)) return meta->property(i);
  }
  throw EVcRTTIError(u"Property " + std::u16string(name) + u" does not exist");
}

bool IsIgnored(const QStringList* ignoreProperties, const QString& name) {
  return ignoreProperties && ignoreProperties->contains(name, Qt::CaseInsensitive);
}

int32_t OrdinalOf(const QMetaProperty& property, const QVariant& value) {
  switch (PropertyTypeKind(property)) {
    case TTypeKind::tkWChar: return value.toChar().unicode();
    case TTypeKind::tkChar: return static_cast<unsigned char>(value.value<char>());
    default: return value.toInt();
  }
}

QVariant OrdinalVariant(const QMetaProperty& property, int32_t ordinal) {
  switch (PropertyTypeKind(property)) {
    case TTypeKind::tkWChar: return QVariant(QChar(char16_t(ordinal)));
    case TTypeKind::tkChar: return QVariant::fromValue(char(ordinal));
    default: break;
  }
  if (IsBooleanProperty(property)) return QVariant(ordinal != 0);
  QVariant value(ordinal);
  value.convert(property.metaType());
  return value;
}

}  // namespace

// Enumerations and sets -----------------------------------------------------------------

int32_t TVlCustomAppStorage::ReadEnumeration(std::u16string_view path, const QMetaProperty& type,
                                             int32_t defaultValue) {
  TVlCustomAppStorage* target;
  std::u16string absolute;
  ResolvePath(path, target, absolute);
  return target->TypedReadEnumeration(absolute, type, defaultValue);
}

void TVlCustomAppStorage::WriteEnumeration(std::u16string_view path, const QMetaProperty& type,
                                           int32_t value) {
  TVlCustomAppStorage* target;
  std::u16string absolute;
  ResolvePath(path, target, absolute);
  if (target->TakesWrites()) target->TypedWriteEnumeration(absolute, type, value);
}

uint32_t TVlCustomAppStorage::ReadSet(std::u16string_view path, const QMetaEnum& type,
                                      uint32_t defaultValue) {
  TVlCustomAppStorage* target;
  std::u16string absolute;
  ResolvePath(path, target, absolute);
  return target->TypedReadSet(absolute, type, defaultValue);
}

void TVlCustomAppStorage::WriteSet(std::u16string_view path, const QMetaEnum& type, uint32_t value) {
  TVlCustomAppStorage* target;
  std::u16string absolute;
  ResolvePath(path, target, absolute);
  if (target->TakesWrites()) target->TypedWriteSet(absolute, type, value);
}

int32_t TVlCustomAppStorage::TypedReadEnumeration(std::u16string_view path, const QMetaProperty& type,
                                                  int32_t defaultValue) {
  if (!IsStored(path) && FStorageOptions->DefaultIfValueNotExists()) return defaultValue;
  if (IsBooleanProperty(type)) return TypedReadBoolean(path, defaultValue != 0) ? 1 : 0;
  try {
    switch (PropertyTypeKind(type)) {
      case TTypeKind::tkChar: case TTypeKind::tkWChar: return TypedReadInteger(path, defaultValue);
      case TTypeKind::tkInteger: return ReadMappedInteger(path, type, defaultValue);
      case TTypeKind::tkEnumeration: {
        const std::u16string text = TypedReadString(path, kNoElementName);
        int64_t value = EnumerationValueOfName(type.enumerator(), text);
        if (value == -1) value = TypedReadInteger(path, -1);
        return value == -1 ? defaultValue : int32_t(value);
      }
      default: throw EVLAppStorageError(u"Invalid type");
    }
  } catch (const EConvertError&) {
    if (FStorageOptions->DefaultIfReadConvertError()) return defaultValue;
    throw;
  }
}

int32_t TVlCustomAppStorage::ReadMappedInteger(std::u16string_view path, const QMetaProperty& type,
                                               int32_t defaultValue) {
  const TVlIdentMapping* mapping = FindIdentMapping(type);
  if (!mapping || !mapping->identToInt) return TypedReadInteger(path, defaultValue);
  std::u16string text;
  {
    // The identifier is tried first; a text that is none falls through to the number.
    const bool previous = FStorageOptions->DefaultIfReadConvertError();
    FStorageOptions->SetDefaultIfReadConvertError(true);
    struct Restore {
      TVlCustomAppStorageOptions& options;
      bool value;
      ~Restore() { options.SetDefaultIfReadConvertError(value); }
    } restore{*FStorageOptions, previous};
    text = TypedReadString(path, u"");
  }
  int32_t value = 0;
  if (!text.empty() && mapping->identToInt(text, value)) return value;
  return TypedReadInteger(path, defaultValue);
}

void TVlCustomAppStorage::TypedWriteEnumeration(std::u16string_view path, const QMetaProperty& type,
                                                int32_t value) {
  if (IsBooleanProperty(type)) return TypedWriteBoolean(path, value != 0);
  switch (PropertyTypeKind(type)) {
    case TTypeKind::tkChar: case TTypeKind::tkWChar: return TypedWriteInteger(path, value);
    case TTypeKind::tkInteger: {
      const TVlIdentMapping* mapping = FindIdentMapping(type);
      std::u16string ident;
      if (FStorageOptions->TypedIntegerAsString() && mapping && mapping->intToIdent &&
          mapping->intToIdent(value, ident)) {
        return TypedWriteString(path, ident);
      }
      return TypedWriteInteger(path, value);
    }
    case TTypeKind::tkEnumeration: {
      const char* key = type.enumerator().valueToKey(value);
      if (FStorageOptions->EnumerationAsString() && key) {
        return TypedWriteString(path, FromQt(QString::fromLatin1(key)));
      }
      return TypedWriteInteger(path, value);
    }
    default: throw EVLAppStorageError(u"Invalid type");
  }
}

uint32_t TVlCustomAppStorage::TypedReadSet(std::u16string_view path, const QMetaEnum& type,
                                           uint32_t defaultValue) {
  if (IsFolder(path, true)) {
    uint32_t value = 0;
    for (const TEnumName& element : TypeInfoOf(type)->ElementType->Names) {
      if (TypedReadBoolean(NormalizePaths({path, element.Name}), false)) value |= uint32_t(element.Value);
    }
    return value;
  }
  return StringToSetValue(type, TypedReadString(path, SetValueToString(type, defaultValue, true, false)));
}

void TVlCustomAppStorage::TypedWriteSet(std::u16string_view path, const QMetaEnum& type,
                                        uint32_t value) {
  if (FStorageOptions->SetAsString()) return TypedWriteString(path, SetValueToString(type, value, true, false));
  for (const TEnumName& element : TypeInfoOf(type)->ElementType->Names) {
    TypedWriteBoolean(NormalizePaths({path, element.Name}), (value & uint32_t(element.Value)) != 0);
  }
}

// Properties ------------------------------------------------------------------------------

std::u16string TVlCustomAppStorage::TranslatePropertyName(QObject* instance, std::u16string_view name,
                                                          bool reading) {
  if (auto* store = dynamic_cast<TVlCustomPropertyStore*>(instance)) {
    return store->TranslatePropertyName(name);
  }
  std::u16string result(name);
  if (FOnTranslatePropertyName) FOnTranslatePropertyName(*this, instance, result, reading);
  return result;
}

int TVlCustomAppStorage::PropertyCount(const QObject* object) {
  // Index 0 is QObject's objectName, which is not a stored setting.
  return object ? object->metaObject()->propertyCount() - 1 : 0;
}

std::u16string TVlCustomAppStorage::PropertyNameAt(const QObject* object, int index) {
  return FromQt(QString::fromLatin1(object->metaObject()->property(index + 1).name()));
}

void TVlCustomAppStorage::ReadProperty(std::u16string_view path, QObject* object,
                                       std::u16string_view propName, bool recursive, bool clearFirst,
                                       const QStringList* ignoreProperties) {
  if (!object) return;
  const QMetaProperty property = FindProperty(object, propName);
  const TTypeKind kind = PropertyTypeKind(property);
  if (kind == TTypeKind::tkClass) {
    return ReadObjectProperty(path, object, property, recursive, clearFirst, ignoreProperties);
  }
  if (!property.isWritable()) return;
  const QVariant current = property.read(object);
  switch (kind) {
    case TTypeKind::tkInteger: case TTypeKind::tkChar: case TTypeKind::tkEnumeration:
    case TTypeKind::tkWChar: {
      const int32_t ordinal = ReadEnumeration(path, property, OrdinalOf(property, current));
      property.write(object, OrdinalVariant(property, ordinal));
      break;
    }
    case TTypeKind::tkFloat: property.write(object, ReadFloat(path, current.toDouble())); break;
    case TTypeKind::tkDateTime:
      property.write(object, detail::FromDayCount(ReadDateTime(path, detail::ToDayCount(current.toDateTime()))));
      break;
    case TTypeKind::tkString: case TTypeKind::tkLString: case TTypeKind::tkUString:
      property.write(object, ToQt(ReadString(path, FromQt(current.toString()))));
      break;
    case TTypeKind::tkWString:
      property.write(object, ToQt(ReadWideString(path, FromQt(current.toString()))));
      break;
    case TTypeKind::tkVariant:
      property.write(object, QVariant(ToQt(ReadString(path, FromQt(current.toString())))));
      break;
    case TTypeKind::tkInt64: {
      const QString text = ToQt(ReadString(path, FromQt(QString::number(current.toLongLong()))));
      bool ok = false;
      const qlonglong value = text.toLongLong(&ok);
      if (ok) {
        property.write(object, value);
      } else if (!FStorageOptions->DefaultIfReadConvertError()) {
        throw NotAnInteger(FromQt(text));
      }
      break;
    }
    case TTypeKind::tkSet: {
      const uint32_t value = ReadSet(path, property.enumerator(), uint32_t(current.toInt()));
      property.write(object, OrdinalVariant(property, int32_t(value)));
      break;
    }
    case TTypeKind::tkStringList: {
      QStringList list = current.toStringList();
      ReadStringList(path, list, clearFirst, u"Item");
      property.write(object, list);
      break;
    }
    default: break;
  }
}

void TVlCustomAppStorage::ReadObjectProperty(std::u16string_view path, QObject* object,
                                             const QMetaProperty& property, bool recursive,
                                             bool clearFirst, const QStringList* ignoreProperties) {
  QObject* held = property.read(object).value<QObject*>();
  if (recursive && PropertyEngineList().ReadProperty(*this, path, object, held, recursive, clearFirst,
                                                     ignoreProperties)) {
    return;
  }
  if (!recursive || !held) return;
  if (auto* store = dynamic_cast<TVlCustomPropertyStore*>(held)) {
    store->SetAppStoragePath(path);
    store->SetAppStorage(this);
    store->LoadProperties();
  } else if (auto* collection = dynamic_cast<TVlCollection*>(held)) {
    ReadCollection(path, *collection, clearFirst, u"Item");
  } else {
    ReadPersistent(path, held, true, clearFirst, ignoreProperties);
  }
}

void TVlCustomAppStorage::WriteProperty(std::u16string_view path, QObject* object,
                                        std::u16string_view propName, bool recursive,
                                        const QStringList* ignoreProperties) {
  if (!object) return;
  const QMetaProperty property = FindProperty(object, propName);
  const TTypeKind kind = PropertyTypeKind(property);
  const bool storeDefaults = FStorageOptions->StoreDefaultValues();
  if (kind == TTypeKind::tkClass) {
    return WriteObjectProperty(path, object, property, recursive, ignoreProperties);
  }
  if (!storeDefaults &&
      !(property.isReadable() && property.isWritable() && property.isStored())) {
    return;
  }
  const QVariant current = property.read(object);
  switch (kind) {
    case TTypeKind::tkInteger: case TTypeKind::tkChar: case TTypeKind::tkWChar:
      if (FStorageOptions->TypedIntegerAsString()) {
        WriteEnumeration(path, property, OrdinalOf(property, current));
      } else {
        WriteInteger(path, OrdinalOf(property, current));
      }
      break;
    case TTypeKind::tkEnumeration: WriteEnumeration(path, property, OrdinalOf(property, current)); break;
    case TTypeKind::tkFloat:
      if (storeDefaults || current.toDouble() != 0) WriteFloat(path, current.toDouble());
      break;
    case TTypeKind::tkDateTime:
      if (storeDefaults || current.toDateTime().isValid()) {
        WriteDateTime(path, detail::ToDayCount(current.toDateTime()));
      }
      break;
    case TTypeKind::tkString: case TTypeKind::tkLString: case TTypeKind::tkUString:
    case TTypeKind::tkVariant:
      if (storeDefaults || !current.toString().isEmpty()) WriteString(path, FromQt(current.toString()));
      break;
    case TTypeKind::tkWString:
      if (storeDefaults || !current.toString().isEmpty()) WriteWideString(path, FromQt(current.toString()));
      break;
    case TTypeKind::tkInt64:
      if (storeDefaults || current.toLongLong() != 0) {
        WriteString(path, FromQt(QString::number(current.toLongLong())));
      }
      break;
    case TTypeKind::tkSet: WriteSet(path, property.enumerator(), uint32_t(current.toInt())); break;
    case TTypeKind::tkStringList:
      if (storeDefaults || !current.toStringList().isEmpty()) WriteStringList(path, current.toStringList());
      break;
    default: break;
  }
}

void TVlCustomAppStorage::WriteObjectProperty(std::u16string_view path, QObject* object,
                                              const QMetaProperty& property, bool recursive,
                                              const QStringList* ignoreProperties) {
  QObject* held = property.read(object).value<QObject*>();
  if (recursive &&
      PropertyEngineList().WriteProperty(*this, path, object, held, recursive, ignoreProperties)) {
    return;
  }
  if (!recursive || !held) return;
  if (auto* store = dynamic_cast<TVlCustomPropertyStore*>(held)) {
    store->SetAppStoragePath(path);
    store->SetAppStorage(this);
    store->StoreProperties();
  } else if (auto* collection = dynamic_cast<TVlCollection*>(held)) {
    WriteCollection(path, *collection, u"Item");
  } else {
    WritePersistent(path, held, recursive, ignoreProperties);
  }
}

void TVlCustomAppStorage::ReadPersistent(std::u16string_view path, QObject* object, bool recursive,
                                         bool clearFirst, const QStringList* ignoreProperties) {
  if (!object) return;
  auto* selfHandler = dynamic_cast<IAppStorageSelfHandler*>(object);
  if (selfHandler) selfHandler->LoadFromStore(*this, path);
  if (selfHandler && !dynamic_cast<IAppStorageAlsoPublished*>(object)) return;
  for (int i = 0; i < PropertyCount(object); ++i) {
    const std::u16string name = PropertyNameAt(object, i);
    if (IsIgnored(ignoreProperties, ToQt(name))) continue;
    ReadProperty(NormalizePaths({path, TranslatePropertyName(object, name, true)}), object, name,
                 recursive, clearFirst, ignoreProperties);
  }
}

void TVlCustomAppStorage::WritePersistent(std::u16string_view path, QObject* object, bool recursive,
                                          const QStringList* ignoreProperties) {
  if (!object) return;
  auto* selfHandler = dynamic_cast<IAppStorageSelfHandler*>(object);
  if (selfHandler) selfHandler->SaveToStore(*this, path);
  if (selfHandler && !dynamic_cast<IAppStorageAlsoPublished*>(object)) return;
  for (int i = 0; i < PropertyCount(object); ++i) {
    const std::u16string name = PropertyNameAt(object, i);
    if (IsIgnored(ignoreProperties, ToQt(name))) continue;
    WriteProperty(NormalizePaths({path, TranslatePropertyName(object, name, false)}), object, name,
                  recursive, ignoreProperties);
  }
}

}  // namespace veltrum::storage
