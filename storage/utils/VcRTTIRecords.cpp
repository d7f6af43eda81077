// The type-information records: what Qt's meta-object system says of a type, read once
// and kept, and the set and enumeration texts over them.
#include <QMetaProperty>
#include <QSequentialIterable>
#include <QVariant>
#include <algorithm>
#include <bit>
#include <limits>
#include <map>
#include <mutex>

#include "storage/utils/Exceptions.h"
#include "storage/utils/VcRTTI.h"
#include "storage/utils/VcStrings.h"

namespace veltrum::storage {
namespace {

std::u16string Latin1(const char* text) { return QString::fromLatin1(text).toStdU16String(); }

// "ns::inner::Name" splits into the scope "ns::inner" and the name "Name"; a template's
// arguments are part of its name.
void SplitScope(const QByteArray& qualified, TTypeInfo& info) {
  const qsizetype bracket = qualified.indexOf('<');
  const QByteArray head = bracket < 0 ? qualified : qualified.left(bracket);
  const qsizetype colons = head.lastIndexOf("::");
  info.Name = QString::fromLatin1(colons < 0 ? qualified : qualified.mid(colons + 2)).toStdU16String();
  info.UnitName = colons < 0 ? std::u16string() : QString::fromLatin1(head.left(colons)).toStdU16String();
}

// The smallest ordinal type that holds the range, as the compiler picks one for an
// enumeration.
TOrdType OrdTypeFor(int64_t low, int64_t high) {
  if (low >= 0 && high <= 255) return otUByte;
  if (low >= -128 && high <= 127) return otSByte;
  if (low >= 0 && high <= 65535) return otUWord;
  if (low >= -32768 && high <= 32767) return otSWord;
  if (low >= 0 && high <= int64_t(UINT32_MAX)) return otULong;
  return otSLong;
}

void SetRange(TTypeInfo& info) {
  if (info.Names.empty()) return;
  info.MinValue = info.Names.front().Value;
  info.MaxValue = info.Names.back().Value;
  info.OrdType = OrdTypeFor(info.MinValue, info.MaxValue);
}

// The keys of an enumerator in ascending order of value (the first key of a value).
std::vector<TEnumName> EnumNamesOf(const QMetaEnum& enumerator, bool singleBitsOnly) {
  std::vector<TEnumName> names;
  for (int i = 0; i < enumerator.keyCount(); ++i) {
    const int64_t value = singleBitsOnly ? int64_t(uint32_t(enumerator.value(i))) : enumerator.value(i);
    if (singleBitsOnly && !std::has_single_bit(uint64_t(value))) continue;  // combinations
    if (std::any_of(names.begin(), names.end(), [value](const TEnumName& n) { return n.Value == value; })) continue;
    names.push_back({value, Latin1(enumerator.key(i))});
  }
  std::stable_sort(names.begin(), names.end(), [](const TEnumName& a, const TEnumName& b) { return a.Value < b.Value; });
  return names;
}

void ReadOrdinal(QMetaType type, TTypeInfo& info) {
  struct Range {
    TOrdType ord;
    int64_t low, high;
  };
  auto set = [&info](Range r) {
    info.OrdType = r.ord;
    info.MinValue = r.low;
    info.MaxValue = r.high;
  };
  switch (type.id()) {
    case QMetaType::SChar: set({otSByte, INT8_MIN, INT8_MAX}); break;
    case QMetaType::Char: case QMetaType::UChar: set({otUByte, 0, UINT8_MAX}); break;
    case QMetaType::Short: set({otSWord, INT16_MIN, INT16_MAX}); break;
    case QMetaType::UShort: case QMetaType::QChar: case QMetaType::Char16: set({otUWord, 0, UINT16_MAX}); break;
    case QMetaType::UInt: set({otULong, 0, UINT32_MAX}); break;
    case QMetaType::LongLong: case QMetaType::Long: set({otSLong, INT64_MIN, INT64_MAX}); break;
    // As an unsigned 64-bit range is recorded: 0 to all bits set, read signed.
    case QMetaType::ULongLong: case QMetaType::ULong: set({otULong, 0, -1}); break;
    default: set({otSLong, INT32_MIN, INT32_MAX}); break;
  }
}

bool IsSequence(QMetaType type) {
  if (!type.isValid() || (type.flags() & QMetaType::PointerToQObject)) return false;
  return QVariant(type).canConvert<QSequentialIterable>();
}

bool ParseGuid(const char* text, TGUID& guid) {
  if (text == nullptr) return false;
  QByteArray hex(text);
  if (hex.startsWith('{') && hex.endsWith('}')) hex = hex.mid(1, hex.size() - 2);
  const QList<QByteArray> parts = hex.split('-');
  if (parts.size() != 5 || parts[0].size() != 8 || parts[1].size() != 4 || parts[2].size() != 4 ||
      parts[3].size() != 4 || parts[4].size() != 12) {
    return false;
  }
  const QByteArray all = parts.join();
  for (char c : all) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  guid.D1 = parts[0].toUInt(nullptr, 16);
  guid.D2 = uint16_t(parts[1].toUInt(nullptr, 16));
  guid.D3 = uint16_t(parts[2].toUInt(nullptr, 16));
  const QByteArray tail = parts[3] + parts[4];
  for (int i = 0; i < 8; ++i) guid.D4[i] = uint8_t(tail.mid(i * 2, 2).toUInt(nullptr, 16));
  return true;
}

// Records by what identifies the type to Qt; made under the lock (a set's record makes
// its element type's on the way, hence a recursive lock), never freed.
class Registry {
 public:
  template <class Make>
  PTypeInfo Find(const std::string& key, Make make) {
    std::lock_guard lock(FLock);
    auto found = FRecords.find(key);
    if (found != FRecords.end()) return found->second.get();
    auto record = std::make_unique<TTypeInfo>();
    make(*record);
    return FRecords.emplace(key, std::move(record)).first->second.get();
  }

 private:
  std::recursive_mutex FLock;
  std::map<std::string, std::unique_ptr<TTypeInfo>> FRecords;
};

Registry& Records() {
  static Registry registry;
  return registry;
}

std::string Key(char category, const void* address, const char* name = "") {
  std::string key(1, category);
  key += std::to_string(reinterpret_cast<uintptr_t>(address));
  key += ':';
  key += name;
  return key;
}

// The element type of a Q_FLAG set: its single-bit keys as an enumeration.
PTypeInfo SetElementType(const QMetaEnum& enumerator) {
  return Records().Find(Key('e', enumerator.enclosingMetaObject(), enumerator.name()), [&](TTypeInfo& info) {
    info.Kind = TTypeKind::tkEnumeration;
    info.Enumerator = enumerator;
    info.Name = Latin1(enumerator.enumName());
    info.UnitName = Latin1(enumerator.scope());
    info.Names = EnumNamesOf(enumerator, true);
    SetRange(info);
  });
}

}  // namespace

TTypeKind TypeKindOf(QMetaType type) {
  if (type.flags() & QMetaType::PointerToQObject) return TTypeKind::tkClass;
  if (type.flags() & QMetaType::IsEnumeration) return TTypeKind::tkEnumeration;
  switch (type.id()) {
    case QMetaType::Bool: return TTypeKind::tkEnumeration;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::SChar: case QMetaType::UChar:
      return TTypeKind::tkInteger;
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::LongLong: case QMetaType::ULongLong:
      return TTypeKind::tkInt64;
    case QMetaType::Char: return TTypeKind::tkChar;
    case QMetaType::QChar: case QMetaType::Char16: return TTypeKind::tkWChar;
    case QMetaType::Double: case QMetaType::Float: return TTypeKind::tkFloat;
    case QMetaType::QString: return TTypeKind::tkUString;
    case QMetaType::QByteArray: return TTypeKind::tkLString;
    case QMetaType::QVariant: return TTypeKind::tkVariant;
    default: return IsSequence(type) ? TTypeKind::tkDynArray : TTypeKind::tkUnknown;
  }
}

PTypeInfo TypeInfoOf(QMetaType type) {
  if ((type.flags() & QMetaType::IsEnumeration) && type.metaObject()) {
    // A registered Q_ENUM or Q_FLAG: the enumerator has the names.
    const QMetaObject* scope = type.metaObject();
    QByteArray name(type.name());
    name = name.mid(name.lastIndexOf("::") + (name.contains("::") ? 2 : 0));
    if (name.startsWith("QFlags<")) name = name.mid(7, name.size() - 8).split(':').last();
    for (int i = 0; i < scope->enumeratorCount(); ++i) {
      const QMetaEnum each = scope->enumerator(i);
      if (name == each.name() || name == each.enumName()) return TypeInfoOf(each);
    }
  }
  if ((type.flags() & QMetaType::PointerToQObject) && type.metaObject()) return TypeInfoOf(*type.metaObject());
  return Records().Find(Key('t', type.iface()), [&](TTypeInfo& info) {
    info.Kind = TypeKindOf(type);
    info.MetaType = type;
    SplitScope(type.name(), info);
    switch (info.Kind) {
      case TTypeKind::tkEnumeration:  // bool
        info.Names = {{0, u"False"}, {1, u"True"}};
        SetRange(info);
        break;
      case TTypeKind::tkInteger: case TTypeKind::tkChar: case TTypeKind::tkWChar: case TTypeKind::tkInt64:
        ReadOrdinal(type, info);
        break;
      case TTypeKind::tkFloat:
        info.FloatType = type.id() == QMetaType::Float ? ftSingle : ftDouble;
        break;
      case TTypeKind::tkDynArray: {
        const QSequentialIterable sequence = QVariant(type).value<QSequentialIterable>();
        const QMetaType element = sequence.metaContainer().valueMetaType();
        if (element.isValid()) info.ElementType = TypeInfoOf(element);
        break;
      }
      default: break;
    }
  });
}

PTypeInfo TypeInfoOf(const QMetaEnum& enumerator) {
  return Records().Find(Key('E', enumerator.enclosingMetaObject(), enumerator.name()), [&](TTypeInfo& info) {
    info.Enumerator = enumerator;
    info.Name = Latin1(enumerator.name());
    info.UnitName = Latin1(enumerator.scope());
    if (enumerator.isFlag()) {
      info.Kind = TTypeKind::tkSet;
      info.ElementType = SetElementType(enumerator);
      info.OrdType = otULong;
      return;
    }
    info.Kind = TTypeKind::tkEnumeration;
    info.Names = EnumNamesOf(enumerator, false);
    SetRange(info);
  });
}

PTypeInfo TypeInfoOf(const QMetaObject& metaObject) {
  return Records().Find(Key('C', &metaObject), [&](TTypeInfo& info) {
    info.Kind = TTypeKind::tkClass;
    info.MetaObject = &metaObject;
    info.MetaType = metaObject.metaType();
    SplitScope(metaObject.className(), info);
  });
}

PTypeInfo TypeInfoOf(const QMetaMethod& method) {
  const QMetaObject* owner = method.enclosingMetaObject();
  return Records().Find(Key('M', owner, method.methodSignature().constData()), [&](TTypeInfo& info) {
    info.Kind = TTypeKind::tkMethod;
    info.Method = method;
    info.Name = Latin1(method.name().constData());
    if (owner) info.UnitName = Latin1(owner->className());
    const QList<QByteArray> names = method.parameterNames();
    const QList<QByteArray> types = method.parameterTypes();
    for (qsizetype i = 0; i < types.size(); ++i) {
      TParamRecord param;
      QByteArray type = types[i];
      // A normalised signature keeps "&" only on parameters passed to be changed.
      if (type.endsWith('&')) {
        param.Flags |= pfVar;
        type.chop(1);
      }
      param.Name = i < names.size() ? Latin1(names[i].constData()) : std::u16string();
      param.TypeName = Latin1(type.constData());
      info.Params.push_back(std::move(param));
    }
    if (method.methodType() != QMetaMethod::Constructor && method.returnMetaType().id() != QMetaType::Void) {
      info.ResultTypeName = Latin1(method.typeName());
    }
  });
}

PTypeInfo InterfaceTypeInfo(QMetaType pointerType, const char* interfaceId, PTypeInfo parent) {
  return Records().Find(Key('I', pointerType.iface()), [&](TTypeInfo& info) {
    info.Kind = TTypeKind::tkInterface;
    info.MetaType = pointerType;
    QByteArray name(pointerType.name());
    if (name.endsWith('*')) name.chop(1);
    SplitScope(name.trimmed(), info);
    info.Parent = parent;
    if (ParseGuid(interfaceId, info.Guid)) info.IntfFlags |= ifHasGuid;
  });
}

PTypeInfo PropertyTypeInfo(const QMetaProperty& property) {
  if (property.isEnumType()) return TypeInfoOf(property.enumerator());
  return TypeInfoOf(property.metaType());
}

TVcPropSpecKind GetSpecKind(uint64_t value) {
  switch (value >> 56) {
    case 0xFF: return pskField;
    case 0xFE: return pskVirtualMethod;
    case 0: return value <= 1 ? pskConstant : pskStaticMethod;
    default: return pskStaticMethod;
  }
}

uint64_t GetSpecValue(uint64_t value) {
  switch (GetSpecKind(value)) {
    case pskVirtualMethod: return value & 0xFFFFFFFFFFFFull;
    case pskField: return value & 0xFFFFFFFFFFFFFFull;
    case pskNone: return 0;
    default: return value;
  }
}

// ---- sets and enumerations as text ----------------------------------------------------

std::u16string SetValueToString(PTypeInfo setType, uint32_t value, bool wantBrackets, bool wantRanges,
                                std::vector<std::u16string>& strings) {
  const size_t first = strings.size();
  const auto wrapper = std::dynamic_pointer_cast<IVcSetTypeInfo>(CreateTypeInfoWrapper(setType));
  if (!wrapper) throw EVcRTTIError(u"'" + setType->Name + u"' is not a set");
  wrapper->GetAsList(value, wantRanges, strings);
  std::u16string text;
  for (size_t i = first; i < strings.size(); ++i) {
    if (i > first) text += u", ";
    text += strings[i];
  }
  return wantBrackets ? u"[" + text + u"]" : text;
}

std::u16string SetValueToString(PTypeInfo setType, uint32_t value, bool wantBrackets, bool wantRanges) {
  std::vector<std::u16string> strings;
  return SetValueToString(setType, value, wantBrackets, wantRanges, strings);
}

uint32_t StringToSetValue(PTypeInfo setType, std::u16string_view text) {
  std::vector<std::u16string> pieces;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(u',', start);
    pieces.emplace_back(text.substr(start, comma == std::u16string_view::npos ? text.npos : comma - start));
    if (comma == std::u16string_view::npos) break;
    start = comma + 1;
  }
  // The brackets are taken as written: the first piece's "[" and the last piece's
  // last character.
  if (!pieces.front().empty() && pieces.front().front() == u'[') {
    pieces.front().erase(0, 1);
    if (!pieces.back().empty()) pieces.back().pop_back();
  }
  const auto wrapper = std::dynamic_pointer_cast<IVcSetTypeInfo>(CreateTypeInfoWrapper(setType));
  if (!wrapper) throw EVcRTTIError(u"'" + setType->Name + u"' is not a set");
  return wrapper->SetAsList(pieces);
}

std::u16string TypedOrdinalToName(PTypeInfo enumType, int64_t value) {
  for (const TEnumName& each : enumType->Names) {
    if (each.Value == value) return each.Name;
  }
  const auto name = [&](bool last) {
    if (enumType->Names.empty()) return QString();
    return QString::fromStdU16String(last ? enumType->Names.back().Name : enumType->Names.front().Name);
  };
  return QStringLiteral("Value ordinal=%1 out of range %2..%3.").arg(value).arg(name(false), name(true)).toStdU16String();
}

std::u16string SetValueToString(const QMetaEnum& enumerator, uint32_t value, bool wantBrackets, bool wantRanges) {
  return SetValueToString(TypeInfoOf(enumerator), value, wantBrackets, wantRanges);
}

uint32_t StringToSetValue(const QMetaEnum& enumerator, std::u16string_view text) {
  return StringToSetValue(TypeInfoOf(enumerator), text);
}

std::u16string TypedOrdinalToName(const QMetaEnum& enumerator, int64_t value) {
  return TypedOrdinalToName(TypeInfoOf(enumerator), value);
}

int64_t EnumerationValueOfName(const QMetaEnum& enumerator, std::u16string_view name) {
  for (int i = 0; i < enumerator.keyCount(); ++i) {
    if (SameTextIgnoreCase(Latin1(enumerator.key(i)), name)) return enumerator.value(i);
  }
  return -1;
}

}  // namespace veltrum::storage

// The meta-object of the enumerations declared in VcRTTI.h.
#include "moc_VcRTTI.cpp"
