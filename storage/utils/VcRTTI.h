// Type information over Qt's meta-object system, read through wrapper objects.
//
// A type-information record (TTypeInfo, reached through PTypeInfo) stands for one type
// Qt describes: a meta-type (numbers, characters, strings, 64-bit integers, sequential
// containers as dynamic arrays, pointers to interfaces), an enumerator (Q_ENUM as an
// enumeration, Q_FLAG as a set of its single-bit keys), a meta-object (a class) or a
// method signature (a signal's or slot's parameters, as a method type). Records are made
// on first lookup and kept for the program's life, one per type, so a record's address
// identifies its type.
//
// CreateTypeInfoWrapper gives a new wrapper for a record, of the class its kind calls
// for; callers reach the specific interface with std::dynamic_pointer_cast. Through the
// wrappers a caller learns a type's name, kind, ordinal range, enumeration names, set
// element type, class properties with their accessors, method signatures, interface
// GUIDs and dynamic-array element types; it reads and writes one property of an object
// as text; and it converts set values to and from text. WriteTo and DeclarationTo
// describe a type through an IVcInfoWriter (VcRTTIText.cpp).
//
// What Qt describes differently:
//   - the "unit" of a type is the scope that declares it: the namespace of a class or of
//     a named type, the class of an enumerator;
//   - a property's reader and writer are reached through its class's static meta-call
//     (pskStaticMethod, that function's address); a property without writer answers 0;
//     "stored" is a constant; properties have neither index nor default specifiers;
//   - an interface's GUID is its Qt interface id when that is written as a GUID;
//   - Qt does not list the interfaces a class implements, so a class declares none.
// Threads: records and wrappers may be used from any thread; lookups take a lock.
#pragma once

#include <QByteArray>
#include <QMetaEnum>
#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaType>
#include <QObject>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "storage/utils/VcBase.h"

namespace veltrum::storage {
Q_NAMESPACE

enum class TTypeKind : uint8_t {
  tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod,
  tkWChar, tkLString, tkWString, tkVariant, tkInt64, tkUString,
  tkStringList,  // the store's view of a QStringList value: a string list
  tkDateTime,    // the store's view of a QDateTime value: a date-time
  tkInterface, tkDynArray
};
Q_ENUM_NS(TTypeKind)
enum TOrdType : uint8_t { otSByte, otUByte, otSWord, otUWord, otSLong, otULong };
Q_ENUM_NS(TOrdType)
enum TFloatType : uint8_t { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };
Q_ENUM_NS(TFloatType)
enum TMethodKind : uint8_t { mkProcedure, mkFunction, mkConstructor, mkDestructor };
Q_ENUM_NS(TMethodKind)
enum TParamFlag : uint8_t { pfVar = 1, pfConst = 2, pfArray = 4, pfAddress = 8, pfReference = 16, pfOut = 32 };
Q_DECLARE_FLAGS(TParamFlags, TParamFlag)
Q_FLAG_NS(TParamFlags)
enum TIntfFlag : uint8_t { ifHasGuid = 1, ifDispInterface = 2, ifDispatch = 4 };
Q_DECLARE_FLAGS(TIntfFlags, TIntfFlag)
Q_FLAG_NS(TIntfFlags)
enum TVcPropSpecKind : uint8_t { pskNone, pskStaticMethod, pskVirtualMethod, pskField, pskConstant };
Q_ENUM_NS(TVcPropSpecKind)

struct TTypeInfo;
using PTypeInfo = const TTypeInfo*;

// One parameter of a method type.
struct TParamRecord {
  TParamFlags Flags;
  std::u16string Name;
  std::u16string TypeName;
};

// One value of an enumeration: its ordinal and its name.
struct TEnumName {
  int64_t Value = 0;
  std::u16string Name;
};

// What the wrappers read of a type (the record never changes once made).
struct TTypeInfo {
  TTypeKind Kind = TTypeKind::tkUnknown;
  std::u16string Name;      // without the declaring scope
  std::u16string UnitName;  // the declaring scope
  QMetaType MetaType;       // value types, classes (their pointer type), containers, interfaces
  QMetaEnum Enumerator;     // enumerations and sets
  const QMetaObject* MetaObject = nullptr;  // classes
  QMetaMethod Method;                       // method types
  TOrdType OrdType = otSLong;               // ordinals and sets
  int64_t MinValue = 0, MaxValue = 0;       // ordinals and Int64
  std::vector<TEnumName> Names;             // enumerations, in ascending order of value
  PTypeInfo ElementType = nullptr;          // sets (the enumeration), dynamic arrays
  TFloatType FloatType = ftDouble;
  PTypeInfo Parent = nullptr;  // interfaces
  TIntfFlags IntfFlags;
  TGUID Guid;
  std::vector<TParamRecord> Params;  // method types
  std::u16string ResultTypeName;     // method types that are functions
};

// The record of a type, made on first lookup.
PTypeInfo TypeInfoOf(QMetaType type);
PTypeInfo TypeInfoOf(const QMetaEnum& enumerator);
PTypeInfo TypeInfoOf(const QMetaObject& metaObject);
PTypeInfo TypeInfoOf(const QMetaMethod& method);
// An interface: its pointer type's meta-type, its Qt interface id (or none), its parent.
PTypeInfo InterfaceTypeInfo(QMetaType pointerType, const char* interfaceId, PTypeInfo parent);
template <class I>
PTypeInfo InterfaceTypeInfo(PTypeInfo parent = nullptr) {
  return InterfaceTypeInfo(QMetaType::fromType<I*>(), qobject_interface_iid<I*>(), parent);
}
// The type of a property: its enumerator, its class or its meta-type.
PTypeInfo PropertyTypeInfo(const QMetaProperty& property);

// The kind of a meta-type as the wrappers treat it.
TTypeKind TypeKindOf(QMetaType type);

// ---- the interfaces --------------------------------------------------------------

class IVcInfoWriter {
 public:
  virtual ~IVcInfoWriter() = default;
  virtual void Write(std::u16string_view text) = 0;
  virtual void Writeln(std::u16string_view text = {}) = 0;
  virtual void Indent() = 0;
  virtual void Outdent() = 0;
};

class IVcBaseInfo {
 public:
  virtual ~IVcBaseInfo() = default;
  virtual void WriteTo(IVcInfoWriter& writer) const = 0;
  virtual void DeclarationTo(IVcInfoWriter& writer) const = 0;
};

class IVcTypeInfo : public virtual IVcBaseInfo {
 public:
  virtual std::u16string GetName() const = 0;
  virtual const TTypeInfo& GetTypeData() const = 0;
  virtual PTypeInfo GetTypeInfo() const = 0;
  virtual TTypeKind GetTypeKind() const = 0;
};
using IVcTypeInfoPtr = std::shared_ptr<IVcTypeInfo>;

class IVcValueTypeInfo : public virtual IVcTypeInfo {
 public:
  virtual std::u16string SaveValueToString(const QObject& object, std::u16string_view propName) const = 0;
  virtual void LoadValueFromString(QObject& object, std::u16string_view propName, std::u16string_view text) const = 0;
};

class IVcOrdinalTypeInfo : public virtual IVcValueTypeInfo {
 public:
  virtual TOrdType GetOrdinalType() const = 0;
};

class IVcOrdinalRangeTypeInfo : public virtual IVcOrdinalTypeInfo {
 public:
  virtual int64_t GetMinValue() const = 0;
  virtual int64_t GetMaxValue() const = 0;
};

class IVcEnumerationTypeInfo : public virtual IVcOrdinalRangeTypeInfo {
 public:
  virtual std::shared_ptr<IVcEnumerationTypeInfo> GetBaseType() const = 0;
  // The name of a value; empty for a value without one.
  virtual std::u16string GetNames(int64_t value) const = 0;
  virtual std::u16string GetUnitName() const = 0;
  // The value of a name (letter case ignored, the highest value first), or -1.
  virtual int64_t IndexOfName(std::u16string_view name) const = 0;
};

class IVcSetTypeInfo : public virtual IVcOrdinalTypeInfo {
 public:
  virtual std::shared_ptr<IVcOrdinalTypeInfo> GetBaseType() const = 0;
  // Appends the element texts of the set (runs as "first .. last" with WantRanges).
  virtual void GetAsList(uint32_t value, bool wantRanges, std::vector<std::u16string>& strings) const = 0;
  // The set of the listed entries; EVcRTTIError "Unknown identifier '%s'." for a name
  // the element type lacks.
  virtual uint32_t SetAsList(const std::vector<std::u16string>& strings) const = 0;
};

class IVcFloatTypeInfo : public virtual IVcValueTypeInfo {
 public:
  virtual TFloatType GetFloatType() const = 0;
};

class IVcStringTypeInfo : public virtual IVcValueTypeInfo {
 public:
  virtual int GetMaxLength() const = 0;  // 0: no fixed length
};

class IVcPropInfo;
class IVcClassTypeInfo : public virtual IVcValueTypeInfo {
 public:
  virtual const QMetaObject* GetClassRef() const = 0;
  virtual std::shared_ptr<IVcClassTypeInfo> GetParent() const = 0;
  virtual int GetTotalPropertyCount() const = 0;
  virtual int GetPropertyCount() const = 0;
  // Own properties first, then the parent's own ones and so on; empty beyond the total.
  virtual std::shared_ptr<IVcPropInfo> GetProperties(int index) const = 0;
  virtual std::shared_ptr<IVcPropInfo> GetPropNames(std::u16string_view name) const = 0;
  virtual std::u16string GetUnitName() const = 0;
};

class IVcEventParamInfo {
 public:
  virtual ~IVcEventParamInfo() = default;
  virtual TParamFlags GetFlags() const = 0;
  virtual std::u16string GetName() const = 0;
  virtual int GetRecSize() const = 0;
  virtual std::u16string GetTypeName() const = 0;
  virtual const TParamRecord* GetParam() const = 0;
};

class IVcEventTypeInfo : public virtual IVcTypeInfo {
 public:
  virtual TMethodKind GetMethodKind() const = 0;
  virtual int GetParameterCount() const = 0;
  // Empty for an index outside the parameters.
  virtual std::shared_ptr<IVcEventParamInfo> GetParameters(int index) const = 0;
  virtual std::u16string GetResultTypeName() const = 0;
};

class IVcInterfaceTypeInfo : public virtual IVcTypeInfo {
 public:
  virtual std::shared_ptr<IVcInterfaceTypeInfo> GetParent() const = 0;
  virtual TIntfFlags GetFlags() const = 0;
  virtual TGUID GetGUID() const = 0;  // all zero without ifHasGuid
  virtual int GetPropertyCount() const = 0;
  virtual std::u16string GetUnitName() const = 0;
};

class IVcInt64TypeInfo : public virtual IVcValueTypeInfo {
 public:
  virtual int64_t GetMinValue() const = 0;
  virtual int64_t GetMaxValue() const = 0;
};

class IVcDynArrayTypeInfo : public virtual IVcTypeInfo {
 public:
  virtual int GetElementSize() const = 0;
  virtual IVcTypeInfoPtr GetElementType() const = 0;
  virtual bool GetElementsNeedCleanup() const = 0;
  virtual int GetVarType() const = 0;  // the elements' meta-type id
  virtual std::u16string GetUnitName() const = 0;
};

class IVcPropInfo {
 public:
  virtual ~IVcPropInfo() = default;
  virtual QMetaProperty GetPropInfo() const = 0;
  virtual IVcTypeInfoPtr GetPropType() const = 0;
  virtual uint64_t GetReader() const = 0;
  virtual uint64_t GetWriter() const = 0;
  virtual uint64_t GetStoredProc() const = 0;
  virtual int32_t GetIndex() const = 0;
  virtual int32_t GetDefault() const = 0;
  virtual int16_t GetNameIndex() const = 0;
  virtual std::u16string GetName() const = 0;
  virtual TVcPropSpecKind GetReaderType() const = 0;
  virtual TVcPropSpecKind GetWriterType() const = 0;
  virtual TVcPropSpecKind GetStoredType() const = 0;
  virtual uint64_t GetReaderValue() const = 0;
  virtual uint64_t GetWriterValue() const = 0;
  virtual uint64_t GetStoredValue() const = 0;
  virtual bool IsStored(const QObject& instance) const = 0;
  virtual bool HasDefault() const = 0;
  virtual bool HasIndex() const = 0;
  virtual std::u16string SaveValueToString(const QObject& object) const = 0;
  virtual void LoadValueFromString(QObject& object, std::u16string_view text) const = 0;
};

// The mark of "no index" and "no default".
inline constexpr int32_t kNoIndexOrDefault = INT32_MIN;

// The kind and the value of a 64-bit accessor specifier: top byte 0xFF a field (the low
// 56 bits), 0xFE a virtual method (the low 48 bits), 0 with 0 or 1 a constant, anything
// else a static method (unchanged).
TVcPropSpecKind GetSpecKind(uint64_t value);
uint64_t GetSpecValue(uint64_t value);

// A new wrapper on every call, of the class the record's kind calls for.
IVcTypeInfoPtr CreateTypeInfoWrapper(PTypeInfo typeInfo);

// Set texts: element names joined by ", ", optionally in brackets and with runs of
// neighbouring elements written "first .. last". Reading splits at every ",", takes a
// leading "[" and the last character as brackets, and accepts names in any case,
// empty pieces and ranges (one whose low end lies above its high end adds nothing).
std::u16string SetValueToString(PTypeInfo setType, uint32_t value, bool wantBrackets, bool wantRanges);
std::u16string SetValueToString(PTypeInfo setType, uint32_t value, bool wantBrackets, bool wantRanges,
                                std::vector<std::u16string>& strings);
uint32_t StringToSetValue(PTypeInfo setType, std::u16string_view text);

// The name of an enumeration's value, or "Value ordinal=N out of range first..last."
// (returned, not raised).
std::u16string TypedOrdinalToName(PTypeInfo enumType, int64_t value);
template <class E>
std::u16string TypedOrdinalToName(E value) {
  return TypedOrdinalToName(TypeInfoOf(QMetaEnum::fromType<E>()), int64_t(value));
}

// The same over Qt's enumerators directly (the settings store's properties).
std::u16string SetValueToString(const QMetaEnum& enumerator, uint32_t value, bool wantBrackets, bool wantRanges);
uint32_t StringToSetValue(const QMetaEnum& enumerator, std::u16string_view text);
std::u16string TypedOrdinalToName(const QMetaEnum& enumerator, int64_t value);
// The value of an enumeration element named without regard to case, or -1.
int64_t EnumerationValueOfName(const QMetaEnum& enumerator, std::u16string_view name);

// ---- the text forms (VcRTTIText.cpp) -----------------------------------------------

// An info writer into a text: lines ended by "\n", two blanks per indentation level.
class TVcTextInfoWriter : public IVcInfoWriter {
 public:
  void Write(std::u16string_view text) override;
  void Writeln(std::u16string_view text = {}) override;
  void Indent() override { ++FLevel; }
  void Outdent() override {
    if (FLevel > 0) --FLevel;
  }
  const std::u16string& Text() const { return FText; }

 private:
  std::u16string FText;
  int FLevel = 0;
  bool FLineStarted = false;
};

}  // namespace veltrum::storage
