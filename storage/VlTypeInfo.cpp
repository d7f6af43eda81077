// The store's property kinds and the identifier mappings of integer types.
#include "storage/VlTypeInfo.h"

#include <QMetaType>
#include <QString>
#include <algorithm>
#include <bit>
#include <map>

#include "storage/VlAppStoragePaths.h"
#include "storage/utils/Exceptions.h"

namespace veltrum::storage {

TTypeKind PropertyTypeKind(const QMetaProperty& property) {
  if (property.isEnumType()) {
    return property.isFlagType() ? TTypeKind::tkSet : TTypeKind::tkEnumeration;
  }
  // The store keeps the types it has routines for; the rest it does not store.
  const QMetaType type = property.metaType();
  switch (type.id()) {
    case QMetaType::QStringList: return TTypeKind::tkStringList;
    case QMetaType::QDateTime: return TTypeKind::tkDateTime;
    case QMetaType::Long: case QMetaType::ULong: return TTypeKind::tkInteger;
    default: break;
  }
  const TTypeKind kind = TypeKindOf(type);
  return kind == TTypeKind::tkLString || kind == TTypeKind::tkDynArray ? TTypeKind::tkUnknown : kind;
}

bool IsBooleanProperty(const QMetaProperty& property) {
  return !property.isEnumType() && property.metaType().id() == QMetaType::Bool;
}

namespace {

std::map<QByteArray, TVlIdentMapping>& IdentMappings() {
  static std::map<QByteArray, TVlIdentMapping> mappings;
  return mappings;
}

}  // namespace

void RegisterIntegerIdentMapping(const QByteArray& typeName, TVlIdentMapping mapping) {
  IdentMappings()[typeName] = std::move(mapping);
}

void UnregisterIntegerIdentMapping(const QByteArray& typeName) { IdentMappings().erase(typeName); }

const TVlIdentMapping* FindIdentMapping(const QMetaProperty& property) {
  if (property.isEnumType()) return nullptr;
  QByteArray typeName = property.typeName();
  if (const QMetaObject* meta = property.enclosingMetaObject()) {
    const int info = meta->indexOfClassInfo(QByteArray(property.name()) + ".IdentType");
    if (info >= 0) typeName = meta->classInfo(info).value();
  }
  const auto found = IdentMappings().find(typeName);
  return found == IdentMappings().end() ? nullptr : &found->second;
}

}  // namespace veltrum::storage
