// The settings store's view of a property's type over Qt's meta-object system: its kind
// as the store treats it and the identifier mappings of integer types. Sets (Q_FLAG
// enumerations) and enumerations as text, and the type information itself, are the
// utility library's (storage/utils/VcRTTI.h).
#pragma once

#include <QMetaEnum>
#include <QMetaProperty>
#include <QByteArray>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/utils/VcRTTI.h"

namespace veltrum::storage {

// The store's view of a property's type.
TTypeKind PropertyTypeKind(const QMetaProperty& property);
// Boolean and the boolean-like types (stored as TRUE/FALSE).
bool IsBooleanProperty(const QMetaProperty& property);

// Identifier mappings of integer types (colours and the like), registered by the type's
// name ("TColor"): integer properties of that type are stored by identifier when the
// mapping knows the value and TypedIntegerAsString is on. Qt reports a typedef of int
// as "int", so a class names the type of such a property in a class info entry:
//   Q_CLASSINFO("Color.IdentType", "TColor")
struct TVlIdentMapping {
  std::function<bool(int32_t value, std::u16string& ident)> intToIdent;
  std::function<bool(std::u16string_view ident, int32_t& value)> identToInt;
};
void RegisterIntegerIdentMapping(const QByteArray& typeName, TVlIdentMapping mapping);
void UnregisterIntegerIdentMapping(const QByteArray& typeName);
// The mapping of the property's declared type, or nullptr.
const TVlIdentMapping* FindIdentMapping(const QMetaProperty& property);

}  // namespace veltrum::storage
