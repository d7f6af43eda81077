// Property kinds and the set text forms.
#include "storage/VlTypeInfo.h"

#include <QMetaType>
#include <QString>
#include <algorithm>
#include <bit>
#include <map>

#include "storage/VlAppStoragePaths.h"
#include "storage/utils/Exceptions.h"

namespace veltrum::storage {
namespace {

std::u16string Trimmed(std::u16string_view text) { return std::u16string(TrimBlanks(text)); }

}  // namespace

TTypeKind PropertyTypeKind(const QMetaProperty& property) {
  if (property.isEnumType()) {
    return property.isFlagType() ? TTypeKind::tkSet : TTypeKind::tkEnumeration;
  }
  const QMetaType type = property.metaType();
  if (type.flags() & QMetaType::PointerToQObject) return TTypeKind::tkClass;
  switch (type.id()) {
    case QMetaType::Bool: return TTypeKind::tkEnumeration;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::SChar: case QMetaType::UChar: case QMetaType::Long: case QMetaType::ULong:
      return TTypeKind::tkInteger;
    case QMetaType::Char: return TTypeKind::tkChar;
    case QMetaType::QChar: case QMetaType::Char16: return TTypeKind::tkWChar;
    case QMetaType::Double: case QMetaType::Float: return TTypeKind::tkFloat;
    case QMetaType::QString: return TTypeKind::tkUString;
    case QMetaType::QStringList: return TTypeKind::tkStringList;
    case QMetaType::QDateTime: return TTypeKind::tkDateTime;
    case QMetaType::LongLong: case QMetaType::ULongLong: return TTypeKind::tkInt64;
    case QMetaType::QVariant: return TTypeKind::tkVariant;
    default: return TTypeKind::tkUnknown;
  }
}

bool IsBooleanProperty(const QMetaProperty& property) {
  return !property.isEnumType() && property.metaType().id() == QMetaType::Bool;
}

TVlSetTypeInfo::TVlSetTypeInfo(const QMetaEnum& enumerator) {
  for (int i = 0; i < enumerator.keyCount(); ++i) {
    const auto value = uint32_t(enumerator.value(i));
    if (!std::has_single_bit(value)) continue;  // combinations are not elements
    const bool known = std::any_of(FElements.begin(), FElements.end(),
                                   [value](const Element& e) { return e.bit == value; });
    if (!known) FElements.push_back({QString::fromLatin1(enumerator.key(i)).toStdU16String(), value});
  }
  std::sort(FElements.begin(), FElements.end(),
            [](const Element& a, const Element& b) { return a.bit < b.bit; });
}

void TVlSetTypeInfo::GetAsList(uint32_t value, bool wantRanges,
                               std::vector<std::u16string>& strings) const {
  size_t i = 0;
  while (i < FElements.size()) {
    if (!(value & FElements[i].bit)) {
      ++i;
      continue;
    }
    size_t last = i;
    while (last + 1 < FElements.size() && (value & FElements[last + 1].bit)) ++last;
    if (wantRanges && last > i) {
      strings.push_back(FElements[i].name + u" .. " + FElements[last].name);
    } else {
      for (size_t k = i; k <= last; ++k) strings.push_back(FElements[k].name);
    }
    i = last + 1;
  }
}

int TVlSetTypeInfo::IndexOfName(std::u16string_view name) const {
  for (size_t i = FElements.size(); i-- > 0;) {
    if (SameText(FElements[i].name, name)) return int(i);
  }
  return -1;
}

uint32_t TVlSetTypeInfo::SetAsList(const std::vector<std::u16string>& strings) const {
  uint32_t value = 0;
  for (const std::u16string& entry : strings) {
    const std::u16string trimmed = Trimmed(entry);
    if (trimmed.empty()) continue;
    const size_t dots = trimmed.find(u"..");
    const std::u16string low = dots == std::u16string::npos ? trimmed : Trimmed(trimmed.substr(0, dots));
    const std::u16string high =
        dots == std::u16string::npos ? trimmed : Trimmed(trimmed.substr(dots + 2));
    const int lowIndex = IndexOfName(low);
    if (lowIndex < 0) throw EVcRTTIError(u"Unknown identifier '" + low + u"'.");
    const int highIndex = IndexOfName(high);
    if (highIndex < 0) throw EVcRTTIError(u"Unknown identifier '" + high + u"'.");
    for (int k = lowIndex; k <= highIndex; ++k) value |= FElements[size_t(k)].bit;
  }
  return value;
}

std::u16string SetValueToString(const QMetaEnum& enumerator, uint32_t value, bool wantBrackets,
                                bool wantRanges) {
  std::vector<std::u16string> entries;
  TVlSetTypeInfo(enumerator).GetAsList(value, wantRanges, entries);
  std::u16string text;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) text += u", ";
    text += entries[i];
  }
  return wantBrackets ? u"[" + text + u"]" : text;
}

uint32_t StringToSetValue(const QMetaEnum& enumerator, std::u16string_view text) {
  std::vector<std::u16string> pieces;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(u',', start);
    pieces.emplace_back(text.substr(start, comma == std::u16string_view::npos ? text.npos : comma - start));
    if (comma == std::u16string_view::npos) break;
    start = comma + 1;
  }
  if (!pieces.front().empty() && pieces.front().front() == u'[') {
    pieces.front().erase(0, 1);
    if (!pieces.back().empty()) pieces.back().pop_back();
  }
  return TVlSetTypeInfo(enumerator).SetAsList(pieces);
}

int64_t EnumerationValueOfName(const QMetaEnum& enumerator, std::u16string_view name) {
  for (int i = 0; i < enumerator.keyCount(); ++i) {
    if (SameText(QString::fromLatin1(enumerator.key(i)).toStdU16String(), name)) {
      return enumerator.value(i);
    }
  }
  return -1;
}

std::u16string TypedOrdinalToName(const QMetaEnum& enumerator, int64_t value) {
  if (const char* key = enumerator.valueToKey(int(value)); key && value >= INT32_MIN && value <= INT32_MAX) {
    return QString::fromLatin1(key).toStdU16String();
  }
  const auto name = [&](int index) {
    return enumerator.keyCount() > 0 ? QString::fromLatin1(enumerator.key(index)) : QString();
  };
  return QStringLiteral("Value ordinal=%1 out of range %2..%3.")
      .arg(value)
      .arg(name(0), name(std::max(0, enumerator.keyCount() - 1)))
      .toStdU16String();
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
