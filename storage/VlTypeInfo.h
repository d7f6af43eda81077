// Type information of stored properties over Qt's meta-object system: the kind of a
// property as the store treats it, and sets (Q_FLAG enumerations) as text. A set's
// elements are the flag keys that are single bits, in the order of their bits; an
// enumeration's elements are its keys.
//
// Set texts: the elements' names joined by ", ", optionally in brackets and with runs of
// neighbouring elements written "first .. last". Reading accepts names in any letter
// case, empty pieces and ranges; a range whose low end lies above its high end adds
// nothing; an unknown name raises EVcRTTIError "Unknown identifier '%s'.".
#pragma once

#include <QMetaEnum>
#include <QMetaProperty>
#include <QByteArray>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrum::storage {

enum class TTypeKind : uint8_t {
  tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod,
  tkWChar, tkLString, tkWString, tkVariant, tkInt64, tkUString,
  tkStringList,  // a QStringList value: stored as a string list
  tkDateTime     // a QDateTime value: stored as a date-time
};

// The store's view of a property's type.
TTypeKind PropertyTypeKind(const QMetaProperty& property);
// Boolean and the boolean-like types (stored as TRUE/FALSE).
bool IsBooleanProperty(const QMetaProperty& property);

// The elements of a set type: names and bit values, in ascending bit order.
class TVlSetTypeInfo {
 public:
  explicit TVlSetTypeInfo(const QMetaEnum& enumerator);

  struct Element {
    std::u16string name;
    uint32_t bit = 0;
  };
  const std::vector<Element>& Elements() const { return FElements; }
  // Appends the element texts of Value (entries as described above).
  void GetAsList(uint32_t value, bool wantRanges, std::vector<std::u16string>& strings) const;
  // The set of the listed entries; raises on an unknown name (entries before it count).
  uint32_t SetAsList(const std::vector<std::u16string>& strings) const;
  // The element index of a name (case ignored, searched from the highest), or -1.
  int IndexOfName(std::u16string_view name) const;

 private:
  std::vector<Element> FElements;
};

std::u16string SetValueToString(const QMetaEnum& enumerator, uint32_t value, bool wantBrackets,
                                bool wantRanges);
uint32_t StringToSetValue(const QMetaEnum& enumerator, std::u16string_view text);

// The value of an enumeration element named without regard to case, or -1.
int64_t EnumerationValueOfName(const QMetaEnum& enumerator, std::u16string_view name);
// The element's name, or "Value ordinal=N out of range first..last." (not raised).
std::u16string TypedOrdinalToName(const QMetaEnum& enumerator, int64_t value);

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
