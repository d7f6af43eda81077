#include <gtest/gtest.h>

#include "components/Bcd.h"
#include "components/ValidateEditRules.h"

namespace veltrum::components {
namespace {

TEST(FormatTextTest, NumberTextsUnderFixedLocales) {
  const QLocale us("en_US");
  const QLocale de("de_DE");
  struct Case {
    const char* name;
    QString actual;
    const char* expected;
  };
  const Case cases[] = {
      {"n us", FormatNumberText(1234567.891, 2, us), "1,234,567.89"},
      {"n de", FormatNumberText(1234567.891, 2, de), "1.234.567,89"},
      {"n no decimals", FormatNumberText(-1234.5, 0, us), "-1,235"},
      {"f us", FormatFixedText(1234.5, 3, us), "1234.500"},
      {"f de", FormatFixedText(1234.5, 1, de), "1234,5"},
      {"g us", FormatGeneralText(1234.5678, 6, us), "1234.57"},
      {"g de", FormatGeneralText(0.5, 0, de), "0,5"},
      {"e us", FormatExponentText(1234.5, 3, us), "1.23E+003"},
      {"e de", FormatExponentText(-0.00012, 2, de), "-1,2E-004"},
      {"shortest", ShortestFloatText(0.1, us), "0.1"},
      {"m us", FormatCurrencyText(-1234.5, 2, us), "($1,234.50)"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, QString::fromUtf8(c.expected)) << c.name;
  EXPECT_TRUE(FormatCurrencyText(1234.5, 2, de).startsWith("1.234,50")) << FormatCurrencyText(1234.5, 2, de).toStdString();
}

TEST(BcdTest, TextRoundTripAndRounding) {
  const QLocale us("en_US");
  const QLocale de("de_DE");
  EXPECT_EQ(TBcd::FromText("-0012,3400", ',')->ToPlainText(), "-12.34");
  EXPECT_FALSE(TBcd::FromText("1.2.3", '.'));
  EXPECT_FALSE(TBcd::FromText("", '.'));
  EXPECT_FALSE(TBcd::FromText(QString(65, '9'), '.')) << "more than 64 digits";
  EXPECT_TRUE(TBcd::FromText(QString(64, '9'), '.'));
  EXPECT_EQ(TBcd::FromText("9.995", '.')->Format(2, us), "10.00");
  EXPECT_EQ(TBcd::FromText("-0.004", '.')->Format(2, us), "0.00") << "no sign on a rounded zero";
  EXPECT_EQ(TBcd::FromText("1234567.5", '.')->Format(0, de), "1.234.568");
  EXPECT_EQ(TBcd::FromCurrency(12345).ToPlainText(), "1.2345");
  EXPECT_EQ(TBcd::FromDouble(0.1).ToPlainText(), "0.1");
  std::int64_t whole = 0;
  EXPECT_TRUE(TBcd::FromText("-42.9", '.')->ToInt64(whole));
  EXPECT_EQ(whole, -42);
  EXPECT_TRUE(TBcd::FromText("-42.9", '.')->HasFraction());
}

}  // namespace
}  // namespace veltrum::components
