// The component library's routines: hex text, words, bases, XOR codecs, number filters.
#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>

#include "storage/utils/VcStrings.h"
#include "storage/utils/VlVcUtils.h"

namespace veltrum::storage {
namespace {

TEST(HexText, BytesBothWays) {
  std::uint8_t four[4] = {};
  EXPECT_EQ(HexTextToBytes(u"ABC", four), 2);
  EXPECT_EQ(four[0], 0x0A);
  EXPECT_EQ(four[1], 0xBC);
  std::uint8_t one[1] = {};
  EXPECT_EQ(HexTextToBytes(u"0102", one), 1);
  EXPECT_EQ(one[0], 0x01);
  std::uint8_t two[2] = {};
  EXPECT_THROW(HexTextToBytes(u"a1zz", two), EConvertError);
  EXPECT_EQ(two[0], 0xA1);  // the pair before the bad one was written
  const std::uint8_t bytes[] = {0x00, 0xAF, 0x10};
  EXPECT_EQ(BytesToHexText(bytes), u"00AF10");
}

TEST(Words, ExtractNthWord) {
  const TSysCharSet comma = CharSet(u",");
  struct Case {
    int n;
    std::u16string text, expected;
  };
  const Case cases[] = {{1, u",,a,,bc,", u"a"}, {2, u",,a,,bc,", u"bc"}, {3, u",,a,,bc,", u""},
                        {0, u"a", u""},         {1, u"", u""},          {1, u"abc", u"abc"}};
  for (const Case& c : cases) EXPECT_EQ(ExtractNthWord(c.n, c.text, comma), c.expected) << c.n;
  EXPECT_EQ(NthWordPosition(2, u",,a,,bc,", comma), 6);
  EXPECT_FALSE(InCharSet(CharSet(u"\u0141"), u'\u0141'));  // beyond 8 bits: never a member
}

TEST(Bases, IntToBaseAndBack) {
  EXPECT_EQ(IntToBase(255, 4, 16), u"00FF");
  EXPECT_EQ(IntToBase(0, 4, 16), u"0000");
  EXPECT_EQ(IntToBase(5, 0, 2), u"101");
  EXPECT_EQ(IntToBase(35, 1, 36), u"Z");
  EXPECT_EQ(IntToBase(0xFFFFFFFFFFFFFFFFull, 0, 16), u"FFFFFFFFFFFFFFFF");
  EXPECT_EQ(IntToBase(123456, 8, 10), u"00123456");
  EXPECT_EQ(BaseToInt(u"ff", 16), 255);
  EXPECT_EQ(BaseToInt(u"Z", 36), 35);
  EXPECT_EQ(BaseToInt(u"", 10), 0);
  EXPECT_EQ(BaseToInt(u"FFFFFFFFFFFFFFFF", 16), -1);  // wraps
}

TEST(XorCodecs, KnownValuesAndRoundTrips) {
  EXPECT_EQ(XorEncodeHexUTF8(u"", u"\u00e9"), u"c3a9");
  EXPECT_EQ(XorDecodeHexUTF8(u"", u"C3A9"), u"\u00e9");
  EXPECT_EQ(XorDecodeHexUTF8(u"", u"c3a9"), u"\u00e9");
  EXPECT_EQ(XorDecodeHex(u"", u"41zz4"), std::u16string(u"A ", 2));
  EXPECT_EQ(XorDecodeHex(u"\u0101", u"40"), u"A");  // low 8 bits of the key character
  EXPECT_EQ(XorString("", "abc"), "abc");
  EXPECT_EQ(XorString("k", XorString("k", "secret")), "secret");
  // A byte that is no UTF-8 (held as one unit U+DC80..U+DCFF) is written as that byte.
  EXPECT_EQ(XorEncodeHexUTF8(u"", u"caf\xDCE9"), u"636166e9");
  EXPECT_EQ(XorDecodeHexUTF8(u"", u"636166e9"), u"caf\xDCE9");
  for (const std::u16string text : {u"", u"plain", u"\u00e9t\u00e9 \U0001F600 \u65e5\u672c", u"caf\xDCE9"}) {
    for (const std::u16string key : {u"", u"k", u"\u00fcber-key"}) {
      const std::u16string encoded = XorEncodeHexUTF8(key, text);
      EXPECT_EQ(encoded.size(), ToUtf8(text).size() * 2);
      EXPECT_EQ(XorDecodeHexUTF8(key, encoded), text);
    }
  }
}

TEST(NumberFilters, TryTextToFloatFiltered) {
  const QLocale german(QLocale::German, QLocale::Germany);
  struct Case {
    std::u16string text;
    char16_t decimal;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {u"1.234,5", u',', true, 1234.5}, {u"-", u' ', true, 0},       {u"5,", u',', true, 5},
      {u"abc", u' ', false, 0},          {u"1.5", u',', true, 1.5},   {u"", u' ', false, 0},
      {u"2,5", u' ', true, 2.5},         {u"-1e3x", u'.', true, -1000}, {u"1-2", u'.', false, 0},
      {u"+", u'.', false, 0},            {u"1e999", u'.', false, 0}};
  for (const Case& c : cases) {
    double value = -99;
    EXPECT_EQ(TryTextToFloatFiltered(c.text, c.decimal, value, german), c.ok) << ToUtf8(c.text);
    if (c.ok) {
      EXPECT_DOUBLE_EQ(value, c.value) << ToUtf8(c.text);
    }
  }
}

TEST(NumberFilters, StrToCurrDefFiltered) {
  QLocale::setDefault(QLocale::c());
  struct Case {
    std::u16string text;
    TCurrency expected;
  };
  const Case cases[] = {{u"12.5", 125000},       {u"$ -3.25", -32500},     {u"1.23456", 12346},
                        {u"1.23455", 12346},     {u"1.23445", 12344},      {u"1.234450001", 12345},
                        {u"", -1},               {u"abc", -1},             {u"1.2.3", -1},
                        {u"922337203685477.5807", 9223372036854775807},   {u"922337203685478", -1}};
  for (const Case& c : cases) EXPECT_EQ(StrToCurrDefFiltered(c.text, -1), c.expected) << ToUtf8(c.text);
}

TEST(Years, MakeYear4Digit) {
  struct Case {
    int year, pivot, expected;
  };
  const Case cases[] = {{100, 1950, 2000}, {5, 50, 2005}, {60, 50, 1960}, {1999, 50, 1999},
                        {49, 1950, 2049},  {50, 1950, 1950}, {0, 100, 1900}};
  for (const Case& c : cases) EXPECT_EQ(MakeYear4Digit(c.year, c.pivot), c.expected) << c.year << "/" << c.pivot;
  EXPECT_THROW(MakeYear4Digit(5, -1), Exception);
}

TEST(Variants, IsIntegerVariant) {
  EXPECT_TRUE(IsIntegerVariant(QVariant(int{1})));
  EXPECT_TRUE(IsIntegerVariant(QVariant::fromValue<quint16>(1)));
  EXPECT_FALSE(IsIntegerVariant(QVariant::fromValue<qint64>(1)));
  EXPECT_FALSE(IsIntegerVariant(QVariant(true)));
  EXPECT_FALSE(IsIntegerVariant(QVariant(QStringLiteral("1"))));
}

}  // namespace
}  // namespace veltrum::storage
