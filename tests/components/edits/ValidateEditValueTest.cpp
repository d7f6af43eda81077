#include <gtest/gtest.h>

#include <QMetaProperty>

#include "components/VlValidateEdit.h"
#include "storage/utils/Exceptions.h"
#include "tests/components/edits/LocaleScope.h"

namespace veltrum::components {
namespace {

using testing::LocaleScope;

struct ValidateEditFixture : ::testing::Test {
  LocaleScope locale{"en_US"};
  TVlValidateEdit edit;
  int changes = 0;
  ValidateEditFixture() {
    edit.OnValueChanged = [this](QObject*) { ++changes; };
  }
  QString Shown() const { return edit.QLineEdit::text(); }
};

TEST_F(ValidateEditFixture, IntegerValuesAndOneReportPerCommit) {
  edit.SetEditText("1920");
  EXPECT_EQ(edit.AsInteger(), 1920);
  EXPECT_EQ(Shown(), "1920");
  changes = 0;
  edit.SetAsInteger(1280);
  EXPECT_EQ(Shown(), "1280");
  EXPECT_EQ(changes, 1);
  edit.SetAsInteger(1280);
  EXPECT_EQ(changes, 1) << "the same value commits no change";
  EXPECT_EQ(edit.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST_F(ValidateEditFixture, UpperBoundCommitsTheTruncatedBound) {
  edit.SetHasMaxValue(true);
  edit.SetMaxValue(10.7);
  edit.SetEditText("25");
  EXPECT_EQ(edit.EditText(), "10");
  EXPECT_EQ(Shown(), "10");
  edit.QLineEdit::setText("25");  // typed, not yet committed
  EXPECT_EQ(edit.EditText(), "25");
  EXPECT_EQ(edit.AsInteger(), 10);
}

TEST_F(ValidateEditFixture, DialogConfigurationKeepsAnyIntegerWithBoundsOff) {
  edit.SetMaxValue(1);
  edit.SetMinValue(1);
  for (const char* text : {"0", "-5", "99999999"}) {
    edit.SetEditText(text);
    EXPECT_EQ(edit.EditText(), text);
  }
}

TEST_F(ValidateEditFixture, FloatFormatsFollowTheLocale) {
  edit.SetDisplayFormat(dfFloat);
  edit.SetDecimalPlaces(2);
  edit.SetEditText("1234.5");
  EXPECT_EQ(Shown(), "1,234.50");
  EXPECT_DOUBLE_EQ(edit.AsFloat(), 1234.5);
  edit.SetTrimDecimals(true);
  EXPECT_EQ(Shown(), "1,234.5");
  {
    LocaleScope german("de_DE");
    TVlValidateEdit de;
    de.SetDisplayFormat(dfFloat);
    de.SetDecimalPlaces(2);
    de.SetEditText("1234,5");
    EXPECT_EQ(de.QLineEdit::text(), "1.234,50");
    de.SetAsFloat(0.25);
    EXPECT_EQ(de.EditText(), "0,25");
  }
  edit.SetTrimDecimals(false);
  edit.SetDisplayFormat(dfPercent);
  edit.SetDecimalPlaces(1);
  edit.SetAsFloat(12.5);
  EXPECT_EQ(Shown(), "12.5%");
  edit.SetDisplayFormat(dfFloatFixed);
  edit.SetDecimalPlaces(3);
  edit.SetAsFloat(1234.5);
  EXPECT_EQ(Shown(), "1234.500");
  edit.SetDisplayFormat(dfScientific);
  edit.SetDecimalPlaces(3);
  edit.SetEditText("1234.5");
  EXPECT_EQ(Shown(), "1.23E+003");
  EXPECT_DOUBLE_EQ(edit.AsFloat(), 1234.5);
}

TEST_F(ValidateEditFixture, ZeroEmptyBlanksZeroInEveryNumericFormat) {
  edit.SetZeroEmpty(true);
  for (auto format : {dfInteger, dfHex, dfFloat, dfBinary, dfCurrency, dfScientific, dfBcd}) {
    edit.SetDisplayFormat(format);
    edit.SetEditText("0");
    EXPECT_EQ(Shown(), "") << static_cast<int>(format);
  }
}

TEST_F(ValidateEditFixture, BaseFormatsReadAndWriteTheirDigits) {
  edit.SetDisplayFormat(dfHex);
  edit.SetEditText("ff");
  EXPECT_EQ(edit.AsInteger(), 255);
  EXPECT_EQ(edit.Value().toLongLong(), 255);
  edit.SetAsInteger(-1);
  EXPECT_EQ(edit.EditText(), "FFFFFFFFFFFFFFFF");
  edit.SetDisplayFormat(dfBinary);
  edit.SetEditText("101");
  EXPECT_EQ(edit.Value().toLongLong(), 5);
  EXPECT_EQ(edit.AsInteger(), 5);
  edit.SetValue(6);
  EXPECT_EQ(edit.EditText(), "110");
}

TEST_F(ValidateEditFixture, SwitchingFormatsCarriesTheValueOver) {
  edit.SetEditText("255");
  edit.SetDisplayFormat(dfHex);
  EXPECT_EQ(Shown(), "FF");
  edit.SetDisplayFormat(dfInteger);
  EXPECT_EQ(Shown(), "255");
  edit.SetDisplayFormat(dfOctal);
  EXPECT_EQ(Shown(), "377");
  edit.SetDisplayFormat(dfFloat);
  EXPECT_EQ(edit.AsFloat(), 255);
}

TEST_F(ValidateEditFixture, YearsExpandAroundTheCenturyWindow) {
  edit.SetDisplayFormat(dfYear);
  EXPECT_EQ(edit.maxLength(), 4);
  edit.SetEditText("5");
  EXPECT_EQ(edit.EditText(), "2005");
  edit.SetEditText("");
  EXPECT_EQ(edit.EditText(), "2000");
  edit.SetDisplayFormat(dfInteger);
  EXPECT_EQ(edit.maxLength(), 32767);
}

TEST_F(ValidateEditFixture, AllowEmptyKeepsEmptyAndIgnoresBounds) {
  edit.SetAllowEmpty(true);
  edit.SetHasMinValue(true);
  edit.SetMinValue(5);
  edit.SetEditText("");
  EXPECT_EQ(edit.EditText(), "");
  edit.SetAsInteger(7);
  edit.SetValue(QVariant());
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(edit.EditText(), "");
}

TEST_F(ValidateEditFixture, PrefixAndSuffixFrameTheValue) {
  edit.SetDisplayPrefix("#");
  edit.SetDisplaySuffix(" pcs");
  edit.SetEditText("#12 pcs");
  EXPECT_EQ(edit.EditText(), "12");
  EXPECT_EQ(Shown(), "#12 pcs");
  edit.SetEditText("");
  EXPECT_EQ(Shown(), "#0 pcs") << "an empty integer shows 0";
  edit.SetDisplayFormat(dfAlphabetic);
  edit.SetEditText("");
  EXPECT_EQ(Shown(), "") << "hidden prefix and suffix for an empty value";
  edit.SetHidePrefixSuffixIfEmpty(false);
  EXPECT_EQ(Shown(), "# pcs");
}

TEST_F(ValidateEditFixture, DecimalPlacesIgnoredOutsideTheFloatFormats) {
  edit.SetEditText("42");
  edit.SetDecimalPlaces(3);
  EXPECT_EQ(edit.DecimalPlaces(), 0);
  EXPECT_EQ(Shown(), "42");
}

TEST_F(ValidateEditFixture, IntegerAndValueDisagreeBeyond32Bits) {
  edit.SetEditText("3000000000");
  EXPECT_EQ(edit.AsInteger(), 3000000000);
  EXPECT_EQ(edit.Value().toLongLong(), 0) << "Value reads integers as 32-bit";
}

TEST_F(ValidateEditFixture, DecimalsAndCurrency) {
  edit.SetDisplayFormat(dfBcd);
  edit.SetDecimalPlaces(2);
  edit.SetEditText("1234567890123456789012.345");
  EXPECT_EQ(Shown(), "1,234,567,890,123,456,789,012.35");
  EXPECT_EQ(edit.AsBcd().ToPlainText(), "1234567890123456789012.345");
  edit.SetDisplayFormat(dfInteger);
  EXPECT_THROW(edit.SetAsBcd(*TBcd::FromText("1.5", '.')), storage::EConvertError);
  edit.SetAsBcd(*TBcd::FromText("-7", '.'));
  EXPECT_EQ(edit.AsInteger(), -7);
  edit.SetDisplayFormat(dfCurrency);
  EXPECT_EQ(edit.DecimalPlaces(), 2);
  edit.SetAsCurrency(12345000);
  EXPECT_EQ(Shown(), "$1,234.50");
  EXPECT_EQ(edit.AsCurrency(), 12345000);
}

TEST_F(ValidateEditFixture, CriticalPointsColourTheText) {
  edit.SetFontColor(toolkit::clBlack);
  TVlValidateEditCriticalPoints& points = edit.CriticalPoints();
  points.SetMaxValue(100);
  points.SetMinValue(0);
  points.SetCheckPoints(cpBoth);
  struct Case {
    const char* text;
    bool included;
    TColor colour;
    bool valid;
  };
  const Case cases[] = {{"100", false, points.ColorAbove(), false}, {"0", false, points.ColorBelow(), false},
                        {"50", false, toolkit::clBlack, true},      {"100", true, toolkit::clBlack, true},
                        {"0", true, toolkit::clBlack, true},        {"101", true, points.ColorAbove(), false}};
  for (const Case& c : cases) {
    points.MaxValueIncluded = c.included;
    points.MinValueIncluded = c.included;
    edit.SetEditText("7");
    edit.SetEditText(c.text);
    EXPECT_EQ(edit.FontColor(), c.colour) << c.text << " included " << c.included;
    EXPECT_EQ(edit.IsValid(), c.valid) << c.text;
  }
  edit.SetFontColor(toolkit::RGB(0, 128, 0));
  edit.SetEditText("50");
  EXPECT_EQ(edit.FontColor(), toolkit::RGB(0, 128, 0)) << "a new font colour is the normal one";
}

TEST_F(ValidateEditFixture, TextIsAWritablePropertyThroughTheMetaObject) {
  const QMetaObject* meta = edit.metaObject();
  const int index = meta->indexOfProperty("Text");
  ASSERT_GE(index, 0);
  EXPECT_TRUE(meta->property(index).isWritable());
  EXPECT_TRUE(edit.setProperty("Text", "1920"));
  EXPECT_EQ(edit.AsInteger(), 1920);
  EXPECT_EQ(edit.property("Text").toString(), "1920");
}

TEST_F(ValidateEditFixture, LoadingDefersTheValueCheck) {
  edit.BeginLoading();
  edit.SetEditText("1080");
  EXPECT_EQ(changes, 0);
  edit.Loaded();
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(edit.AsInteger(), 1080);
}

}  // namespace
}  // namespace veltrum::components
