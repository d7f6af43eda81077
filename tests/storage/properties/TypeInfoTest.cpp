// The type-information wrappers over Qt's meta-object system and their text forms.
#include <gtest/gtest.h>

#include <QLocale>
#include <QMetaMethod>
#include <QSize>
#include <stdexcept>

#include "TestObjects.h"
#include "storage/utils/Exceptions.h"
#include "storage/utils/VcGeneratedTypeInfos.h"
#include "storage/utils/VcRTTI.h"

namespace veltrum::storage::testing {

// Interfaces as Qt declares them: one whose id is a GUID, one whose id is not.
class TestInfoWriter {
 public:
  virtual ~TestInfoWriter() = default;
};
class TestPlainInterface {
 public:
  virtual ~TestPlainInterface() = default;
};

class TestShape : public TestSettings {
  Q_OBJECT
  Q_PROPERTY(qint64 Big MEMBER Big)
  Q_PROPERTY(QChar Letter MEMBER Letter)
  Q_PROPERTY(char Byte MEMBER Byte)
  Q_PROPERTY(QList<int> Counts MEMBER Counts)

 public:
  qint64 Big = 0;
  QChar Letter;
  char Byte = 0;
  QList<int> Counts;

 signals:
  void Resized(int& width, const QString& caption, QList<int> sizes);

 public slots:
  double Measure(double factor) { return factor; }
};

}  // namespace veltrum::storage::testing

Q_DECLARE_INTERFACE(veltrum::storage::testing::TestInfoWriter, "{FDA1A628-AB4F-C49A-D6DB-CB5936AA7471}")
Q_DECLARE_INTERFACE(veltrum::storage::testing::TestPlainInterface, "org.veltrum.TestPlainInterface")

namespace veltrum::storage::testing {
namespace {

template <class I>
std::shared_ptr<I> As(PTypeInfo type) {
  return std::dynamic_pointer_cast<I>(CreateTypeInfoWrapper(type));
}

PTypeInfo PropertyType(const char* name) {
  const QMetaObject& meta = TestShape::staticMetaObject;
  return PropertyTypeInfo(meta.property(meta.indexOfProperty(name)));
}

PTypeInfo MethodType(const char* signature) {
  const QMetaObject& meta = TestShape::staticMetaObject;
  return TypeInfoOf(meta.method(meta.indexOfMethod(signature)));
}

std::u16string Info(const IVcTypeInfoPtr& type, bool declaration) {
  TVcTextInfoWriter writer;
  declaration ? type->DeclarationTo(writer) : type->WriteTo(writer);
  return writer.Text();
}

TEST(TypeInfo, EachKindGetsItsWrapper) {
  struct Case {
    const char* property;
    TTypeKind kind;
    bool valueType;
  };
  for (const Case& c : {Case{"Visible", TTypeKind::tkEnumeration, true}, Case{"Width", TTypeKind::tkInteger, true},
                        Case{"Ratio", TTypeKind::tkFloat, true}, Case{"Caption", TTypeKind::tkUString, true},
                        Case{"Align", TTypeKind::tkEnumeration, true}, Case{"Anchors", TTypeKind::tkSet, true},
                        Case{"Lines", TTypeKind::tkDynArray, false}, Case{"Child", TTypeKind::tkClass, true},
                        Case{"Big", TTypeKind::tkInt64, true}, Case{"Letter", TTypeKind::tkWChar, true},
                        Case{"Byte", TTypeKind::tkChar, true}}) {
    SCOPED_TRACE(c.property);
    const PTypeInfo type = PropertyType(c.property);
    ASSERT_NE(type, nullptr);
    const IVcTypeInfoPtr wrapper = CreateTypeInfoWrapper(type);
    EXPECT_EQ(wrapper->GetTypeKind(), c.kind);
    EXPECT_EQ(bool(std::dynamic_pointer_cast<IVcValueTypeInfo>(wrapper)), c.valueType);
    // A new wrapper every time; one record per type.
    const IVcTypeInfoPtr again = CreateTypeInfoWrapper(type);
    EXPECT_NE(again, wrapper);
    EXPECT_EQ(again->GetTypeInfo(), wrapper->GetTypeInfo());
  }
  EXPECT_FALSE(As<IVcValueTypeInfo>(MethodType("Measure(double)")));
  EXPECT_EQ(PropertyType("Counts"), TypeInfoOf(QMetaType::fromType<QList<int>>()));
}

TEST(TypeInfo, PropertyValuesAsText) {
  QLocale::setDefault(QLocale::c());
  TestShape shape;
  const auto cls = As<IVcClassTypeInfo>(TypeInfoOf(TestShape::staticMetaObject));
  struct Case {
    const char* property;
    std::u16string load;
    std::u16string saved;
  };
  for (const Case& c : {Case{"Width", u"12", u"12"}, Case{"Align", u"ALCLIENT", u"alClient"},
                        Case{"Anchors", u"[akLeft, akRight]", u"akLeft, akRight"}, Case{"Ratio", u"0.5", u"0.5"},
                        Case{"Caption", u" two words", u" two words"}, Case{"Visible", u"false", u"False"},
                        Case{"Big", u"5000000000", u"5000000000"}, Case{"Letter", u"65", u"65"}}) {
    SCOPED_TRACE(c.property);
    const auto property = cls->GetPropNames(QString::fromLatin1(c.property).toLower().toStdU16String());
    ASSERT_TRUE(property);
    property->LoadValueFromString(shape, c.load);
    EXPECT_EQ(property->SaveValueToString(shape), c.saved);
  }
  EXPECT_EQ(shape.Big, 5000000000);
  EXPECT_EQ(shape.Letter, QChar(u'A'));
  try {
    cls->GetPropNames(u"Child")->SaveValueToString(shape);
    ADD_FAILURE();
  } catch (const EVcRTTIError& error) {
    EXPECT_EQ(error.Message(), u"The property Child of type QObject has no string value");
  }
  EXPECT_THROW(cls->GetPropNames(u"Align")->LoadValueFromString(shape, u"alMiddle"), EVcRTTIError);
  EXPECT_THROW(cls->GetPropNames(u"Width")->LoadValueFromString(shape, u"12a"), EConvertError);
  EXPECT_THROW(cls->GetPropNames(u"Computed")->LoadValueFromString(shape, u"1"), EVcRTTIError);
}

TEST(TypeInfo, OrdinalsEnumerationsAndSpecifiers) {
  const auto align = As<IVcEnumerationTypeInfo>(PropertyType("Align"));
  EXPECT_EQ(align->GetMinValue(), 0);
  EXPECT_EQ(align->GetMaxValue(), 3);
  EXPECT_EQ(align->GetOrdinalType(), otUByte);
  EXPECT_EQ(align->GetNames(2), u"alBottom");
  EXPECT_EQ(align->IndexOfName(u"ALTOP"), 1);
  EXPECT_EQ(align->IndexOfName(u"alMiddle"), -1);
  EXPECT_EQ(align->GetUnitName(), u"veltrum::storage::testing::TestSettings");
  EXPECT_EQ(align->GetBaseType()->GetTypeInfo(), align->GetTypeInfo());
  const auto anchors = As<IVcSetTypeInfo>(PropertyType("Anchors"));
  EXPECT_EQ(anchors->GetBaseType()->GetTypeKind(), TTypeKind::tkEnumeration);
  const auto letter = As<IVcOrdinalRangeTypeInfo>(PropertyType("Letter"));
  EXPECT_EQ(letter->GetMaxValue(), 65535);
  const auto big = As<IVcInt64TypeInfo>(TypeInfoOf(QMetaType::fromType<quint64>()));
  EXPECT_EQ(big->GetMinValue(), 0);
  EXPECT_EQ(big->GetMaxValue(), -1);  // all bits set, read signed
  EXPECT_EQ(TypedOrdinalToName(TVcPropSpecKind(7)), u"Value ordinal=7 out of range pskNone..pskConstant.");

  struct Specifier {
    uint64_t value;
    TVcPropSpecKind kind;
    uint64_t specValue;
  };
  for (const Specifier& s : {Specifier{0xFF00000000000010ull, pskField, 0x10}, Specifier{0xFE0000AB00000020ull, pskVirtualMethod, 0xAB00000020ull},
                        Specifier{0, pskConstant, 0}, Specifier{1, pskConstant, 1}, Specifier{2, pskStaticMethod, 2},
                        Specifier{0x00007F0012345678ull, pskStaticMethod, 0x00007F0012345678ull}}) {
    EXPECT_EQ(GetSpecKind(s.value), s.kind) << std::hex << s.value;
    EXPECT_EQ(GetSpecValue(s.value), s.specValue) << std::hex << s.value;
  }
  const auto cls = As<IVcClassTypeInfo>(TypeInfoOf(TestShape::staticMetaObject));
  const auto width = cls->GetPropNames(u"width");
  EXPECT_EQ(width->GetReaderType(), pskStaticMethod);
  EXPECT_EQ(width->GetStoredType(), pskConstant);
  EXPECT_FALSE(width->HasIndex());
  EXPECT_FALSE(width->HasDefault());
  EXPECT_EQ(cls->GetPropNames(u"Computed")->GetWriter(), 0u);
}

TEST(TypeInfo, ClassesMethodsInterfacesAndArrays) {
  const auto shape = As<IVcClassTypeInfo>(TypeInfoOf(TestShape::staticMetaObject));
  EXPECT_EQ(shape->GetName(), u"TestShape");
  EXPECT_EQ(shape->GetUnitName(), u"veltrum::storage::testing");
  EXPECT_EQ(shape->GetPropertyCount(), 4);
  EXPECT_EQ(shape->GetParent()->GetName(), u"TestSettings");
  // Past the own properties come the parent's own ones, then QObject's.
  EXPECT_EQ(shape->GetProperties(4)->GetName(), shape->GetParent()->GetProperties(0)->GetName());
  EXPECT_EQ(shape->GetProperties(shape->GetTotalPropertyCount() - 1)->GetName(), u"objectName");
  EXPECT_FALSE(shape->GetProperties(shape->GetTotalPropertyCount()));
  EXPECT_FALSE(As<IVcClassTypeInfo>(TypeInfoOf(QObject::staticMetaObject))->GetParent());

  const auto resized = As<IVcEventTypeInfo>(MethodType("Resized(int&,QString,QList<int>)"));
  EXPECT_EQ(resized->GetMethodKind(), mkProcedure);
  ASSERT_EQ(resized->GetParameterCount(), 3);
  EXPECT_EQ(resized->GetParameters(0)->GetFlags(), TParamFlags(pfVar));
  EXPECT_EQ(resized->GetParameters(0)->GetTypeName(), u"int");
  EXPECT_EQ(resized->GetParameters(1)->GetRecSize(), 3 + 7 + 7);  // "caption", "QString"
  EXPECT_FALSE(resized->GetParameters(3));
  EXPECT_FALSE(resized->GetParameters(-1));
  EXPECT_EQ(resized->GetResultTypeName(), u"");
  const auto measure = As<IVcEventTypeInfo>(MethodType("Measure(double)"));
  EXPECT_EQ(measure->GetMethodKind(), mkFunction);
  EXPECT_EQ(measure->GetResultTypeName(), u"double");

  const auto writer = As<IVcInterfaceTypeInfo>(InterfaceTypeInfo<TestInfoWriter>());
  EXPECT_EQ(writer->GetName(), u"TestInfoWriter");
  EXPECT_TRUE(writer->GetFlags() & ifHasGuid);
  EXPECT_EQ(FormatGUID(writer->GetGUID()), u"{FDA1A628-AB4F-C49A-D6DB-CB5936AA7471}");
  const auto plain = As<IVcInterfaceTypeInfo>(InterfaceTypeInfo<TestPlainInterface>(InterfaceTypeInfo<TestInfoWriter>()));
  EXPECT_EQ(FormatGUID(plain->GetGUID()), u"{00000000-0000-0000-0000-000000000000}");
  EXPECT_EQ(plain->GetParent()->GetName(), u"TestInfoWriter");

  const auto counts = As<IVcDynArrayTypeInfo>(PropertyType("Counts"));
  EXPECT_EQ(counts->GetElementType()->GetTypeKind(), TTypeKind::tkInteger);
  EXPECT_EQ(counts->GetElementSize(), 4);
  EXPECT_FALSE(counts->GetElementsNeedCleanup());
  EXPECT_EQ(counts->GetVarType(), QMetaType::Int);
  const auto lines = As<IVcDynArrayTypeInfo>(PropertyType("Lines"));
  EXPECT_TRUE(lines->GetElementsNeedCleanup());
  EXPECT_EQ(lines->GetElementType()->GetName(), u"QString");
}

TEST(TypeInfoText, DescriptionsAndDeclarations) {
  const auto text = [](PTypeInfo type, bool declaration) {
    return QString::fromStdU16String(Info(CreateTypeInfoWrapper(type), declaration)).toStdString();
  };
  const std::string set = text(PropertyType("Anchors"), false);
  // The element type's description, one level deeper, after "Based on: ".
  EXPECT_NE(set.find("Ordinal type: otULong\nBased on: \n  Name: TAnchor\n  Type kind: tkEnumeration\n"),
            std::string::npos) << set;
  EXPECT_NE(set.find("  Names: (akLeft, akTop, akRight, akBottom)\n"), std::string::npos) << set;
  EXPECT_EQ(text(PropertyType("Anchors"), true), "TAnchors = set of TAnchor; // otULong\n");
  EXPECT_EQ(text(PropertyType("Align"), true), "TAlign = (alNone, alTop, alBottom, alClient); // otUByte\n");
  EXPECT_EQ(text(PropertyType("Byte"), true), "char = #0..#255; // otUByte\n");
  EXPECT_EQ(text(PropertyType("Width"), true), "int = -2147483648..2147483647; // otSLong\n");
  EXPECT_EQ(text(PropertyType("Ratio"), true), "double = type Double;\n");
  EXPECT_EQ(text(PropertyType("Big"), true), "qlonglong = -9223372036854775808 .. 9223372036854775807;\n");
  EXPECT_EQ(text(PropertyType("Counts"), true), "QList<int> = array of int; // Unit \n");
  // The base form has no declaration and ends without a line end.
  EXPECT_EQ(text(TypeInfoOf(QMetaType::fromType<QSize>()), true), "// Declaration for 'QSize' not supported.");
  EXPECT_EQ(text(MethodType("Resized(int&,QString,QList<int>)"), true),
            "Resized = procedure(var width: int; caption: QString; sizes: QList<int>) of object;\n");
  EXPECT_EQ(text(MethodType("Measure(double)"), true), "Measure = function(factor: double): double of object;\n");
  const std::string measure = text(MethodType("Measure(double)"), false);
  EXPECT_NE(measure.find("Parameter count: 1\n  Name: factor\n  Type: double\n  Flags: []\nReturn type: double\n"),
            std::string::npos) << measure;
  EXPECT_EQ(text(InterfaceTypeInfo<TestInfoWriter>(), true),
            "TestInfoWriter = interface // unit veltrum::storage::testing\n"
            "  ['{FDA1A628-AB4F-C49A-D6DB-CB5936AA7471}']\nend;\n");
  EXPECT_NE(text(InterfaceTypeInfo<TestInfoWriter>(), false).find("Flags: [ifHasGuid]\n"), std::string::npos);

  // A class right below QObject is declared plainly; a deeper one names its parent.
  const std::string settings = text(TypeInfoOf(TestSettings::staticMetaObject), true);
  EXPECT_EQ(settings.substr(0, settings.find('\n')), "TestSettings = class // unit veltrum::storage::testing");
  const std::string shape = text(TypeInfoOf(TestShape::staticMetaObject), true);
  EXPECT_EQ(shape.substr(0, shape.find("\n  property Letter")),
            "TestShape = class(TestSettings) // unit veltrum::storage::testing\npublished\n"
            "  property Big: qlonglong read [static method $" +
                shape.substr(shape.find('$') + 1, 16) + "] write [static method $" +
                shape.substr(shape.find('$') + 1, 16) + "] stored = True;");
  EXPECT_TRUE(shape.ends_with("end;\n"));
  const std::string info = text(TypeInfoOf(TestShape::staticMetaObject), false);
  EXPECT_NE(info.find("Parent: TestSettings\nUnit name: veltrum::storage::testing\nProperty count: 4 ("),
            std::string::npos) << info;
  EXPECT_NE(info.find("  Big: qlonglong\n    [read static method $"), std::string::npos) << info;
  EXPECT_NE(info.find("    [stored=True]\n"), std::string::npos) << info;
}

// A writer that fails on the line holding a given text, after writing what came before.
class FailingWriter : public TVcTextInfoWriter {
 public:
  explicit FailingWriter(std::u16string failOn) : FFailOn(std::move(failOn)) {}
  void Writeln(std::u16string_view text) override {
    if (text.find(FFailOn) != std::u16string_view::npos) throw std::runtime_error("writer failed");
    TVcTextInfoWriter::Writeln(text);
  }
  int depth = 0;
  void Indent() override { ++depth; TVcTextInfoWriter::Indent(); }
  void Outdent() override { --depth; TVcTextInfoWriter::Outdent(); }

 private:
  std::u16string FFailOn;
};

// A writer that fails inside an indented block: the error reaches the caller with the
// indentation undone, and an interface's declaration is still closed by its "end;".
TEST(TypeInfoText, AFailingWriterLeavesTheIndentationAndTheInterfaceClosed) {
  const struct {
    const char* what;
    PTypeInfo type;
    bool declaration;
    std::u16string failOn;
    std::string text;
  } cases[] = {
      {"interface declaration", InterfaceTypeInfo<TestInfoWriter>(), true, u"['",
       "TestInfoWriter = interface // unit veltrum::storage::testing\nend;\n"},
      {"set description", PropertyType("Anchors"), false, u"Unit name: ", ""},
      {"class declaration", TypeInfoOf(TestShape::staticMetaObject), true, u"property Letter", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FailingWriter writer(c.failOn);
    const auto type = CreateTypeInfoWrapper(c.type);
    EXPECT_THROW(c.declaration ? type->DeclarationTo(writer) : type->WriteTo(writer), std::runtime_error);
    EXPECT_EQ(writer.depth, 0);
    if (!c.text.empty()) {
      EXPECT_EQ(QString::fromStdU16String(writer.Text()).toStdString(), c.text);
    }
  }
}

}  // namespace
// A record built at run time lives while it has users; a set's record holds its element
// type's, and what is left goes at once when the registry is cleared.
TEST(GeneratedTypeInfos, LiveWhileTheyHaveUsersAndASetHoldsItsElementType) {
  auto element = std::make_unique<TTypeInfo>();
  element->Kind = TTypeKind::tkEnumeration;
  const PTypeInfo elementRecord = AddGeneratedTypeInfo(std::move(element));
  auto set = std::make_unique<TTypeInfo>();
  set->Kind = TTypeKind::tkSet;
  set->ElementType = elementRecord;
  const PTypeInfo setRecord = AddGeneratedTypeInfo(std::move(set));
  EXPECT_EQ(AddGeneratedTypeInfo(setRecord), setRecord);

  ReleaseGeneratedTypeInfo(setRecord);
  EXPECT_TRUE(IsGeneratedTypeInfo(setRecord)) << "one user left";
  ReleaseGeneratedTypeInfo(setRecord);
  EXPECT_FALSE(IsGeneratedTypeInfo(setRecord));
  EXPECT_FALSE(IsGeneratedTypeInfo(elementRecord)) << "the set released its element type";

  const PTypeInfo lookedUp = TypeInfoOf(QMetaType::fromType<int>());
  ReleaseGeneratedTypeInfo(lookedUp);  // made on lookup, not held here: left alone
  EXPECT_EQ(AddGeneratedTypeInfo(lookedUp), nullptr);
  EXPECT_EQ(TypeInfoOf(QMetaType::fromType<int>()), lookedUp);

  const PTypeInfo first = AddGeneratedTypeInfo(std::make_unique<TTypeInfo>());
  const PTypeInfo second = AddGeneratedTypeInfo(std::make_unique<TTypeInfo>());
  AddGeneratedTypeInfo(second);
  ClearGeneratedTypeInfos();
  EXPECT_FALSE(IsGeneratedTypeInfo(first));
  EXPECT_FALSE(IsGeneratedTypeInfo(second));
}

}  // namespace veltrum::storage::testing

#include "TypeInfoTest.moc"
