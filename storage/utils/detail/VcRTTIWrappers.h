// The wrapper classes behind CreateTypeInfoWrapper: one per kind of type, each holding
// nothing but the record it wraps. Their facts are in VcRTTIWrappers.cpp, their text
// forms (WriteTo, DeclarationTo) in VcRTTIText.cpp.
#pragma once

#include <QMetaProperty>

#include "storage/utils/VcRTTI.h"

namespace veltrum::storage::detail {

// A property of the object by name, letter case ignored; EVcRTTIError when missing.
QMetaProperty FindPropertyOrRaise(const QObject& object, std::u16string_view name);
// A type's name for messages and declarations.
std::u16string TypeNameOf(PTypeInfo type);

class TVcTypeInfo : public virtual IVcTypeInfo {
 public:
  explicit TVcTypeInfo(PTypeInfo typeInfo) : FTypeInfo(typeInfo) {}
  std::u16string GetName() const override { return FTypeInfo->Name; }
  const TTypeInfo& GetTypeData() const override { return *FTypeInfo; }
  PTypeInfo GetTypeInfo() const override { return FTypeInfo; }
  TTypeKind GetTypeKind() const override { return FTypeInfo->Kind; }
  void WriteTo(IVcInfoWriter& writer) const override;
  void DeclarationTo(IVcInfoWriter& writer) const override;

 protected:
  PTypeInfo FTypeInfo;
};

class TVcOrdinalTypeInfo : public TVcTypeInfo, public virtual IVcOrdinalTypeInfo {
 public:
  using TVcTypeInfo::TVcTypeInfo;
  TOrdType GetOrdinalType() const override { return FTypeInfo->OrdType; }
  std::u16string SaveValueToString(const QObject& object, std::u16string_view propName) const override;
  void LoadValueFromString(QObject& object, std::u16string_view propName, std::u16string_view text) const override;
  void WriteTo(IVcInfoWriter& writer) const override;
};

class TVcOrdinalRangeTypeInfo : public TVcOrdinalTypeInfo, public virtual IVcOrdinalRangeTypeInfo {
 public:
  using TVcOrdinalTypeInfo::TVcOrdinalTypeInfo;
  int64_t GetMinValue() const override { return FTypeInfo->MinValue; }
  int64_t GetMaxValue() const override { return FTypeInfo->MaxValue; }
  void WriteTo(IVcInfoWriter& writer) const override;
  void DeclarationTo(IVcInfoWriter& writer) const override;
};

class TVcEnumerationTypeInfo : public TVcOrdinalRangeTypeInfo, public virtual IVcEnumerationTypeInfo {
 public:
  using TVcOrdinalRangeTypeInfo::TVcOrdinalRangeTypeInfo;
  std::shared_ptr<IVcEnumerationTypeInfo> GetBaseType() const override;
  std::u16string GetNames(int64_t value) const override;
  std::u16string GetUnitName() const override { return FTypeInfo->UnitName; }
  int64_t IndexOfName(std::u16string_view name) const override;
  std::u16string SaveValueToString(const QObject& object, std::u16string_view propName) const override;
  void LoadValueFromString(QObject& object, std::u16string_view propName, std::u16string_view text) const override;
  void WriteTo(IVcInfoWriter& writer) const override;
  void DeclarationTo(IVcInfoWriter& writer) const override;
};

class TVcSetTypeInfo : public TVcOrdinalTypeInfo, public virtual IVcSetTypeInfo {
 public:
  using TVcOrdinalTypeInfo::TVcOrdinalTypeInfo;
  std::shared_ptr<IVcOrdinalTypeInfo> GetBaseType() const override;
  void GetAsList(uint32_t value, bool wantRanges, std::vector<std::u16string>& strings) const override;
  uint32_t SetAsList(const std::vector<std::u16string>& strings) const override;
  std::u16string SaveValueToString(const QObject& object, std::u16string_view propName) const override;
  void LoadValueFromString(QObject& object, std::u16string_view propName, std::u16string_view text) const override;
  void WriteTo(IVcInfoWriter& writer) const override;
  void DeclarationTo(IVcInfoWriter& writer) const override;
};

class TVcFloatTypeInfo : public TVcTypeInfo, public virtual IVcFloatTypeInfo {
 public:
  using TVcTypeInfo::TVcTypeInfo;
  TFloatType GetFloatType() const override { return FTypeInfo->FloatType; }
  std::u16string SaveValueToString(const QObject& object, std::u16string_view propName) const override;
  void LoadValueFromString(QObject& object, std::u16string_view propName, std::u16string_view text) const override;
  void WriteTo(IVcInfoWriter& writer) const override;
  void DeclarationTo(IVcInfoWriter& writer) const override;
};

class TVcStringTypeInfo : public TVcTypeInfo, public virtual IVcStringTypeInfo {
 public:
  using TVcTypeInfo::TVcTypeInfo;
  int GetMaxLength() const override { return 0; }  // Qt's strings have no fixed length
  std::u16string SaveValueToString(const QObject& object, std::u16string_view propName) const override;
  void LoadValueFromString(QObject& object, std::u16string_view propName, std::u16string_view text) const override;
  void WriteTo(IVcInfoWriter& writer) const override;
  void DeclarationTo(IVcInfoWriter& writer) const override;
};

class TVcClassTypeInfo : public TVcTypeInfo, public virtual IVcClassTypeInfo {
 public:
  using TVcTypeInfo::TVcTypeInfo;
  const QMetaObject* GetClassRef() const override { return FTypeInfo->MetaObject; }
  std::shared_ptr<IVcClassTypeInfo> GetParent() const override;
  int GetTotalPropertyCount() const override;
  int GetPropertyCount() const override;
  std::shared_ptr<IVcPropInfo> GetProperties(int index) const override;
  std::shared_ptr<IVcPropInfo> GetPropNames(std::u16string_view name) const override;
  std::u16string GetUnitName() const override { return FTypeInfo->UnitName; }
  std::u16string SaveValueToString(const QObject& object, std::u16string_view propName) const override;
  void LoadValueFromString(QObject& object, std::u16string_view propName, std::u16string_view text) const override;
  void WriteTo(IVcInfoWriter& writer) const override;
  void DeclarationTo(IVcInfoWriter& writer) const override;
};

class TVcEventTypeInfo : public TVcTypeInfo, public virtual IVcEventTypeInfo {
 public:
  using TVcTypeInfo::TVcTypeInfo;
  TMethodKind GetMethodKind() const override;
  int GetParameterCount() const override { return int(FTypeInfo->Params.size()); }
  std::shared_ptr<IVcEventParamInfo> GetParameters(int index) const override;
  std::u16string GetResultTypeName() const override;
  void WriteTo(IVcInfoWriter& writer) const override;
  void DeclarationTo(IVcInfoWriter& writer) const override;
};

class TVcInterfaceTypeInfo : public TVcTypeInfo, public virtual IVcInterfaceTypeInfo {
 public:
  using TVcTypeInfo::TVcTypeInfo;
  std::shared_ptr<IVcInterfaceTypeInfo> GetParent() const override;
  TIntfFlags GetFlags() const override { return FTypeInfo->IntfFlags; }
  TGUID GetGUID() const override;
  int GetPropertyCount() const override { return 0; }  // C++ interfaces declare no properties
  std::u16string GetUnitName() const override { return FTypeInfo->UnitName; }
  void WriteTo(IVcInfoWriter& writer) const override;
  void DeclarationTo(IVcInfoWriter& writer) const override;
};

class TVcInt64TypeInfo : public TVcTypeInfo, public virtual IVcInt64TypeInfo {
 public:
  using TVcTypeInfo::TVcTypeInfo;
  int64_t GetMinValue() const override { return FTypeInfo->MinValue; }
  int64_t GetMaxValue() const override { return FTypeInfo->MaxValue; }
  std::u16string SaveValueToString(const QObject& object, std::u16string_view propName) const override;
  void LoadValueFromString(QObject& object, std::u16string_view propName, std::u16string_view text) const override;
  void WriteTo(IVcInfoWriter& writer) const override;
  void DeclarationTo(IVcInfoWriter& writer) const override;
};

class TVcDynArrayTypeInfo : public TVcTypeInfo, public virtual IVcDynArrayTypeInfo {
 public:
  using TVcTypeInfo::TVcTypeInfo;
  int GetElementSize() const override;
  IVcTypeInfoPtr GetElementType() const override;
  bool GetElementsNeedCleanup() const override;
  int GetVarType() const override;
  std::u16string GetUnitName() const override { return FTypeInfo->UnitName; }
  void WriteTo(IVcInfoWriter& writer) const override;
  void DeclarationTo(IVcInfoWriter& writer) const override;
};

class TVcPropInfo : public IVcPropInfo {
 public:
  explicit TVcPropInfo(QMetaProperty property) : FPropInfo(property) {}
  QMetaProperty GetPropInfo() const override { return FPropInfo; }
  IVcTypeInfoPtr GetPropType() const override;
  uint64_t GetReader() const override;
  uint64_t GetWriter() const override;
  uint64_t GetStoredProc() const override;
  int32_t GetIndex() const override { return kNoIndexOrDefault; }
  int32_t GetDefault() const override { return kNoIndexOrDefault; }
  int16_t GetNameIndex() const override { return int16_t(FPropInfo.propertyIndex()); }
  std::u16string GetName() const override;
  TVcPropSpecKind GetReaderType() const override { return GetSpecKind(GetReader()); }
  TVcPropSpecKind GetWriterType() const override { return GetSpecKind(GetWriter()); }
  TVcPropSpecKind GetStoredType() const override { return GetSpecKind(GetStoredProc()); }
  uint64_t GetReaderValue() const override { return GetSpecValue(GetReader()); }
  uint64_t GetWriterValue() const override { return GetSpecValue(GetWriter()); }
  uint64_t GetStoredValue() const override { return GetSpecValue(GetStoredProc()); }
  bool IsStored(const QObject&) const override { return FPropInfo.isStored(); }
  bool HasDefault() const override { return GetDefault() != kNoIndexOrDefault; }
  bool HasIndex() const override { return GetIndex() != kNoIndexOrDefault; }
  std::u16string SaveValueToString(const QObject& object) const override;
  void LoadValueFromString(QObject& object, std::u16string_view text) const override;

 private:
  std::shared_ptr<IVcValueTypeInfo> ValueType() const;
  QMetaProperty FPropInfo;
};

class TVcEventParamInfo : public IVcEventParamInfo {
 public:
  explicit TVcEventParamInfo(const TParamRecord& param) : FParam(&param) {}
  TParamFlags GetFlags() const override { return FParam->Flags; }
  std::u16string GetName() const override { return FParam->Name; }
  int GetRecSize() const override { return 3 + int(FParam->Name.size() + FParam->TypeName.size()); }
  std::u16string GetTypeName() const override { return FParam->TypeName; }
  const TParamRecord* GetParam() const override { return FParam; }

 private:
  const TParamRecord* FParam;
};

}  // namespace veltrum::storage::detail
