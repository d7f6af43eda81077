// The two text forms of every type wrapper: WriteTo, a labelled description one fact a
// line, and DeclarationTo, the type as a declaration in the style of a type section.
// Labels and words are resource texts (translated through the application's
// translator, context "VcRTTI").
#include <QCoreApplication>
#include <QString>

#include "storage/utils/VcStrings.h"
#include "storage/utils/detail/VcRTTIWrappers.h"

namespace veltrum::storage {
namespace detail {
namespace {

std::u16string Res(const char* text) { return QCoreApplication::translate("VcRTTI", text).toStdU16String(); }
std::u16string Num(int64_t value) { return FromAscii(std::to_string(value)); }
std::u16string Pointer(uint64_t value) {
  return QStringLiteral("%1").arg(value, 16, 16, QLatin1Char('0')).toUpper().toStdU16String();
}
std::u16string Fill(const char* format, std::initializer_list<std::u16string> values) {
  QString text = QCoreApplication::translate("VcRTTI", format);
  for (const std::u16string& each : values) text = text.arg(QString::fromStdU16String(each));
  return text.toStdU16String();
}
bool Anonymous(std::u16string_view name) { return !name.empty() && name.front() == u'.'; }

// Keeps one indentation level for its lifetime, also when the writer raises.
class IndentScope {
 public:
  explicit IndentScope(IVcInfoWriter& writer) : FWriter(writer) { writer.Indent(); }
  ~IndentScope() { FWriter.Outdent(); }
  IndentScope(const IndentScope&) = delete;
  IndentScope& operator=(const IndentScope&) = delete;

 private:
  IVcInfoWriter& FWriter;
};

std::u16string SpecifierWord(TVcPropSpecKind kind) {
  switch (kind) {
    case pskStaticMethod: return Res("static method");
    case pskVirtualMethod: return Res("virtual method");
    case pskField: return Res("field");
    default: return {};
  }
}

std::u16string FlagsText(TParamFlags flags) {
  return SetValueToString(TypeInfoOf(QMetaEnum::fromType<TParamFlags>()), uint32_t(flags.toInt()), true, false);
}
std::u16string FlagsText(TIntfFlags flags) {
  return SetValueToString(TypeInfoOf(QMetaEnum::fromType<TIntfFlags>()), uint32_t(flags.toInt()), true, false);
}

void WriteRange(IVcInfoWriter& writer, int64_t low, int64_t high) {
  writer.Writeln(Res("Min value: ") + Num(low));
  writer.Writeln(Res("Max value: ") + Num(high));
}

// A char bound: "#n" outside the printable ASCII range, else the character quoted.
std::u16string CharBound(int64_t value) {
  if (value < 32 || value > 126) return u"#" + Num(value);
  return u"'" + std::u16string(1, char16_t(value & 0xFF)) + u"'";
}

}  // namespace

// ---- WriteTo ------------------------------------------------------------------------

void TVcTypeInfo::WriteTo(IVcInfoWriter& writer) const {
  writer.Writeln(Res("Name: ") + GetName());
  writer.Writeln(Res("Type kind: ") + TypedOrdinalToName(GetTypeKind()));
  writer.Writeln(Fill("Type info: %1", {Pointer(reinterpret_cast<uintptr_t>(FTypeInfo))}));
}

void TVcOrdinalTypeInfo::WriteTo(IVcInfoWriter& writer) const {
  TVcTypeInfo::WriteTo(writer);
  writer.Writeln(Res("Ordinal type: ") + TypedOrdinalToName(GetOrdinalType()));
}

void TVcOrdinalRangeTypeInfo::WriteTo(IVcInfoWriter& writer) const {
  TVcOrdinalTypeInfo::WriteTo(writer);
  WriteRange(writer, GetMinValue(), GetMaxValue());
}

void TVcEnumerationTypeInfo::WriteTo(IVcInfoWriter& writer) const {
  TVcOrdinalRangeTypeInfo::WriteTo(writer);
  writer.Writeln(Res("Unit name: ") + GetUnitName());
  writer.Write(Res("Names: "));
  bool first = true;
  for (const TEnumName& each : FTypeInfo->Names) {
    writer.Write((first ? u"(" : u", ") + each.Name);
    first = false;
  }
  writer.Writeln(u")");
}

void TVcSetTypeInfo::WriteTo(IVcInfoWriter& writer) const {
  TVcOrdinalTypeInfo::WriteTo(writer);
  writer.Writeln(Res("Based on: "));
  const IndentScope indent(writer);
  CreateTypeInfoWrapper(FTypeInfo->ElementType)->WriteTo(writer);
}

void TVcFloatTypeInfo::WriteTo(IVcInfoWriter& writer) const {
  TVcTypeInfo::WriteTo(writer);
  writer.Writeln(Res("Float type: ") + TypedOrdinalToName(GetFloatType()));
}

void TVcStringTypeInfo::WriteTo(IVcInfoWriter& writer) const {
  TVcTypeInfo::WriteTo(writer);
  if (GetTypeKind() == TTypeKind::tkString) writer.Writeln(Res("Max length: ") + Num(GetMaxLength()));
}

void TVcClassTypeInfo::WriteTo(IVcInfoWriter& writer) const {
  TVcTypeInfo::WriteTo(writer);
  writer.Writeln(Res("Class name: ") + GetName());
  if (const auto parent = GetParent()) writer.Writeln(Res("Parent: ") + parent->GetName());
  writer.Writeln(Res("Unit name: ") + GetUnitName());
  writer.Writeln(Res("Property count: ") + Num(GetPropertyCount()) + u" (" + Num(GetTotalPropertyCount()) + u")");
  const IndentScope indent(writer);
  for (int i = 0; i < GetPropertyCount(); ++i) {
    const auto property = GetProperties(i);
    writer.Writeln(property->GetName() + u": " + property->GetPropType()->GetName());
    const IndentScope details(writer);
    if (property->HasIndex()) writer.Writeln(Fill("[%1 %2]", {Res("index"), Num(property->GetIndex())}));
    if (property->HasDefault()) writer.Writeln(Fill("[%1 %2]", {Res("default"), Num(property->GetDefault())}));
    const auto accessor = [&](const char* word, TVcPropSpecKind kind, uint64_t value) {
      if (!SpecifierWord(kind).empty()) writer.Writeln(Fill("[%1 %2 $%3]", {Res(word), SpecifierWord(kind), Pointer(value)}));
    };
    accessor("read", property->GetReaderType(), property->GetReaderValue());
    accessor("write", property->GetWriterType(), property->GetWriterValue());
    if (property->GetStoredType() == pskConstant) {
      writer.Writeln(Fill("[%1=%2]", {Res("stored"), Res(property->GetStoredValue() ? "True" : "False")}));
    } else if (!SpecifierWord(property->GetStoredType()).empty()) {
      writer.Writeln(Fill("[%1=%2 $%3]", {Res("stored"), SpecifierWord(property->GetStoredType()),
                                          Pointer(property->GetStoredValue())}));
    }
  }
}

void TVcEventTypeInfo::WriteTo(IVcInfoWriter& writer) const {
  TVcTypeInfo::WriteTo(writer);
  writer.Writeln(Res("Method kind: ") + TypedOrdinalToName(GetMethodKind()));
  writer.Writeln(Res("Parameter count: ") + Num(GetParameterCount()));
  {
    const IndentScope indent(writer);
    for (int i = 0; i < GetParameterCount(); ++i) {
      if (i > 0) writer.Writeln();
      const auto param = GetParameters(i);
      writer.Writeln(Res("Name: ") + param->GetName());
      writer.Writeln(Res("Type: ") + param->GetTypeName());
      writer.Writeln(Res("Flags: ") + FlagsText(param->GetFlags()));
    }
  }
  if (GetMethodKind() == mkFunction) writer.Writeln(Res("Return type: ") + GetResultTypeName());
}

void TVcInterfaceTypeInfo::WriteTo(IVcInfoWriter& writer) const {
  TVcTypeInfo::WriteTo(writer);
  if (GetFlags() & ifHasGuid) writer.Writeln(Res("GUID: ") + FormatGUID(GetGUID()));
  writer.Writeln(Res("Flags: ") + FlagsText(GetFlags()));
  writer.Writeln(Res("Unit name: ") + GetUnitName());
  if (const auto parent = GetParent()) writer.Writeln(Res("Parent: ") + parent->GetName());
  writer.Writeln(Res("Property count: ") + Num(GetPropertyCount()));
}

void TVcInt64TypeInfo::WriteTo(IVcInfoWriter& writer) const {
  TVcTypeInfo::WriteTo(writer);
  WriteRange(writer, GetMinValue(), GetMaxValue());
}

void TVcDynArrayTypeInfo::WriteTo(IVcInfoWriter& writer) const {
  TVcTypeInfo::WriteTo(writer);
  writer.Writeln(Res("Element size: ") + Num(GetElementSize()));
  const IVcTypeInfoPtr element = GetElementType();
  if (!element) {
    writer.Writeln(Res("Element type: ") + Res("???"));
  } else if (Anonymous(element->GetName())) {
    writer.Writeln(Res("Element type: "));
    const IndentScope indent(writer);
    element->WriteTo(writer);
  } else {
    writer.Writeln(Res("Element type: ") + element->GetName());
  }
  writer.Writeln(Res("Elements need clean up: ") + Res(GetElementsNeedCleanup() ? "True" : "False"));
  writer.Writeln(Res("Variant type: ") + Num(GetVarType()));
  writer.Writeln(Res("Unit name: ") + GetUnitName());
}

// ---- DeclarationTo ------------------------------------------------------------------

void TVcTypeInfo::DeclarationTo(IVcInfoWriter& writer) const {
  writer.Write(Fill("// Declaration for '%1' not supported.", {GetName()}));
}

void TVcOrdinalRangeTypeInfo::DeclarationTo(IVcInfoWriter& writer) const {
  writer.Write(GetName() + u" = ");
  if (GetTypeKind() == TTypeKind::tkChar || GetTypeKind() == TTypeKind::tkWChar) {
    writer.Write(CharBound(GetMinValue()) + u".." + CharBound(GetMaxValue()));
  } else {
    writer.Write(Num(GetMinValue()) + u".." + Num(GetMaxValue()));
  }
  writer.Writeln(u"; // " + TypedOrdinalToName(GetOrdinalType()));
}

void TVcEnumerationTypeInfo::DeclarationTo(IVcInfoWriter& writer) const {
  const bool anonymous = Anonymous(GetName());
  if (!anonymous) writer.Write(GetName() + u" = ");
  // Every enumeration here is its own base type: its names in parentheses.
  writer.Write(u"(");
  bool first = true;
  for (const TEnumName& each : FTypeInfo->Names) {
    writer.Write((first ? u"" : u", ") + each.Name);
    first = false;
  }
  writer.Write(u")");
  if (!anonymous) writer.Writeln(u"; // " + TypedOrdinalToName(GetOrdinalType()));
}

void TVcSetTypeInfo::DeclarationTo(IVcInfoWriter& writer) const {
  const bool anonymous = Anonymous(GetName());
  if (!anonymous) writer.Write(GetName() + u" = " + Res("set of "));
  const IVcTypeInfoPtr element = CreateTypeInfoWrapper(FTypeInfo->ElementType);
  if (!element) {
    writer.Write(Res("???"));
  } else if (Anonymous(element->GetName())) {
    element->DeclarationTo(writer);
  } else {
    writer.Write(element->GetName());
  }
  if (!anonymous) writer.Writeln(u"; // " + TypedOrdinalToName(GetOrdinalType()));
}

void TVcFloatTypeInfo::DeclarationTo(IVcInfoWriter& writer) const {
  writer.Writeln(GetName() + u" = type " + TypedOrdinalToName(GetFloatType()).substr(2) + u";");
}

void TVcStringTypeInfo::DeclarationTo(IVcInfoWriter& writer) const {
  const bool anonymous = Anonymous(GetName());
  if (!anonymous) writer.Write(GetName() + u" = ");
  switch (GetTypeKind()) {
    case TTypeKind::tkUString: writer.Write(u"UnicodeString"); break;
    case TTypeKind::tkLString: writer.Write(u"AnsiString"); break;
    case TTypeKind::tkWString: writer.Write(u"WideString"); break;
    default: writer.Write(u"string[" + Num(GetMaxLength()) + u"]"); break;
  }
  if (!anonymous) writer.Writeln(u";");
}

void TVcClassTypeInfo::DeclarationTo(IVcInfoWriter& writer) const {
  const auto parent = GetParent();
  // QObject plays the root class: a class directly below it is declared plainly.
  if (parent && !SameTextIgnoreCase(parent->GetName(), u"QObject")) {
    writer.Write(GetName() + u" = class(" + parent->GetName());
    writer.Writeln(u") // unit " + GetUnitName());
  } else {
    writer.Writeln(GetName() + u" = class // unit " + GetUnitName());
  }
  if (GetPropertyCount() > 0) {
    writer.Writeln(u"published");
    const IndentScope indent(writer);
    for (int i = 0; i < GetPropertyCount(); ++i) {
      const auto property = GetProperties(i);
      std::u16string line = u"property " + property->GetName() + u": " + property->GetPropType()->GetName();
      if (property->HasIndex()) line += u" index " + Num(property->GetIndex());
      const auto accessor = [&](std::u16string_view word, TVcPropSpecKind kind, uint64_t value) {
        if (!SpecifierWord(kind).empty()) {
          line += u" " + std::u16string(word) + u" [" + SpecifierWord(kind) + u" $" + Pointer(value) + u"]";
        }
      };
      accessor(u"read", property->GetReaderType(), property->GetReaderValue());
      accessor(u"write", property->GetWriterType(), property->GetWriterValue());
      if (property->GetStoredType() == pskConstant) {
        line += property->GetStoredValue() ? u" stored = True" : u" stored = False";
      } else if (!SpecifierWord(property->GetStoredType()).empty()) {
        line += u" stored = [" + SpecifierWord(property->GetStoredType()) + u" $" + Pointer(property->GetStoredValue()) + u"]";
      }
      if (property->HasDefault()) line += u" default " + Num(property->GetDefault());
      writer.Writeln(line + u";");
    }
  }
  writer.Writeln(u"end;");
}

void TVcEventTypeInfo::DeclarationTo(IVcInfoWriter& writer) const {
  writer.Write(GetName() + u" = " + (GetMethodKind() == mkFunction ? u"function" : u"procedure"));
  for (int i = 0; i < GetParameterCount(); ++i) {
    const auto param = GetParameters(i);
    writer.Write(i == 0 ? u"(" : u"; ");
    const TParamFlags flags = param->GetFlags();
    if (flags & pfVar) {
      writer.Write(Res("var "));
    } else if (flags & pfConst) {
      writer.Write(Res("const "));
    } else if (flags & pfOut) {
      writer.Write(Res("out "));
    }
    writer.Write(param->GetName());
    if (!param->GetTypeName().empty()) {
      std::u16string type = param->GetTypeName();
      if (flags & pfArray) type = Res("array of ") + (SameTextIgnoreCase(type, u"TVarRec") ? u"const" : type);
      writer.Write(u": " + type);
    }
  }
  if (GetParameterCount() > 0) writer.Write(u")");
  if (GetMethodKind() == mkFunction) writer.Write(u": " + GetResultTypeName());
  writer.Writeln(u" of object;");
}

void TVcInterfaceTypeInfo::DeclarationTo(IVcInfoWriter& writer) const {
  const bool dispatch = bool(GetFlags() & ifDispInterface);
  writer.Write(GetName() + u" = " + (dispatch ? u"dispinterface" : u"interface"));
  const auto parent = GetParent();
  if (!dispatch && parent && !SameTextIgnoreCase(parent->GetName(), u"IUnknown")) {
    writer.Write(u"(" + parent->GetName() + u")");
  }
  writer.Writeln(u" // unit " + GetUnitName());
  try {
    const IndentScope indent(writer);
    if (GetFlags() & ifHasGuid) writer.Writeln(u"['" + FormatGUID(GetGUID()) + u"']");
  } catch (...) {
    // The declaration is closed also when the writer fails inside it.
    writer.Writeln(u"end;");
    throw;
  }
  writer.Writeln(u"end;");
}

void TVcInt64TypeInfo::DeclarationTo(IVcInfoWriter& writer) const {
  writer.Writeln(GetName() + u" = " + Num(GetMinValue()) + u" .. " + Num(GetMaxValue()) + u";");
}

void TVcDynArrayTypeInfo::DeclarationTo(IVcInfoWriter& writer) const {
  const bool anonymous = Anonymous(GetName());
  writer.Write(anonymous ? Res("array of ") : GetName() + u" = " + Res("array of "));
  const IVcTypeInfoPtr element = GetElementType();
  if (!element) {
    writer.Write(Res("???"));
  } else if (Anonymous(element->GetName())) {
    element->DeclarationTo(writer);
  } else {
    writer.Write(element->GetName());
  }
  if (!anonymous) writer.Writeln(u"; // Unit " + GetUnitName());
}

}  // namespace detail

void TVcTextInfoWriter::Write(std::u16string_view text) {
  if (!FLineStarted) {
    FText.append(size_t(FLevel) * 2, u' ');
    FLineStarted = true;
  }
  FText += text;
}

void TVcTextInfoWriter::Writeln(std::u16string_view text) {
  Write(text);
  FText += u'\n';
  FLineStarted = false;
}

}  // namespace veltrum::storage
