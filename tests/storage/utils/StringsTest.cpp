// String routines, the string builder and the base routines (unsigned parsing, GUIDs).
#include <gtest/gtest.h>

#include <QLocale>
#include <QObject>
#include <QPoint>

#include "storage/utils/VcBase.h"
#include "storage/utils/VcStringBuilder.h"
#include "storage/utils/VcStrings.h"

namespace veltrum::storage {
namespace {

TEST(StrReplace, Table) {
  struct Case {
    std::u16string s, search, replace;
    TVcReplaceFlags flags;
    std::u16string expected;
  };
  const Case cases[] = {
      {u"aaaa", u"aaa", u"b", rfReplaceAll, u"ba"},
      {u"aaa", u"a", u"aa", rfReplaceAll, u"aaaaaa"},  // replaced text is not scanned again
      {u"aaa", u"a", u"b", 0, u"baa"},                  // first match only
      {u"xAbyab", u"ab", u"-", rfReplaceAll | rfIgnoreCase, u"x-y-"},
      {u"xAbyab", u"ab", u"-", rfReplaceAll, u"xAby-"},
      {u"", u"", u"new", 0, u"new"},
      {u"", u"a", u"b", rfReplaceAll, u""},
      {u"abc", u"abcd", u"x", rfReplaceAll, u"abc"},  // search longer than the rest
  };
  for (const Case& c : cases) {
    std::u16string s = c.s;
    StrReplace(s, c.search, c.replace, c.flags);
    EXPECT_EQ(s, c.expected) << "search " << ToUtf8(c.search) << " in " << ToUtf8(c.s);
  }
  std::u16string s = u"x";
  EXPECT_THROW(StrReplace(s, u"", u"y", 0), EVcStringError);
  EXPECT_EQ(s, u"x");
}

TEST(StringRoutines, PrefixesSuffixesAndSearches) {
  EXPECT_EQ(StrRemovePrefix(u"ab", u"abc"), u"c");
  EXPECT_EQ(StrRemovePrefix(u"AB", u"abc"), u"abc");
  EXPECT_EQ(StrRemovePrefix(u"", u"abc"), u"abc");
  EXPECT_EQ(StrEnsureSuffix(u"\\", u"a\\"), u"a\\");
  EXPECT_EQ(StrEnsureSuffix(u"\\", u""), u"\\");
  EXPECT_EQ(StrBefore(u".", u"1.2.3"), u"1");
  EXPECT_EQ(StrBefore(u".", u"123"), u"123");
  EXPECT_EQ(CharLastPos(u"1.2.3", u'.', 1), 4u);
  EXPECT_EQ(CharPos(u"1.2.3", u'.', 3), 4u);
  EXPECT_EQ(CharPos(u"1.2.3", u'.', 0), 0u);
  EXPECT_EQ(CharLastPos(u"1.2.3", u'.', 0), 0u);
  EXPECT_EQ(StrFindIgnoreCase(u"B", u"abcb", 3), 4u);
  EXPECT_EQ(StrFindIgnoreCase(u"", u"abc", 1), 0u);
  EXPECT_EQ(CharToUpper(u'\u00e9'), u'\u00c9');
  EXPECT_EQ(CharToggleCase(u'A'), u'a');
  EXPECT_TRUE(CharType(u'7') & C1_DIGIT);
  std::u16string cut(u"ab\0cd", 5);
  StrResetLength(cut);
  EXPECT_EQ(cut, u"ab");
}

TEST(StringRoutines, StrToStrings) {
  std::vector<std::u16string> list;
  StrToStrings(u"a,,b", u",", list, false);
  EXPECT_EQ(list, (std::vector<std::u16string>{u"a", u"b"}));
  StrToStrings(u"a,,b", u",", list, true);
  EXPECT_EQ(list, (std::vector<std::u16string>{u"a", u"", u"b"}));
  StrToStrings(u"abc", u",", list, false);
  EXPECT_EQ(list, (std::vector<std::u16string>{u"abc"}));
  StrToStrings(u"", u",", list, false);
  EXPECT_TRUE(list.empty());
  StrToStrings(u"", u",", list, true);
  EXPECT_EQ(list.size(), 1u);
}

TEST(StringBuilder, GrowthLimitsAndEdits) {
  TVcStringBuilder limited(8, 10);
  EXPECT_THROW(limited.Append(u"abc"), ArgumentOutOfRangeException);  // 8 + 3 > 10, even when empty

  TVcStringBuilder builder(2);
  builder.Append(u'x', 3).Append(u"yz");
  EXPECT_EQ(builder.ToString(), u"xxxyz");
  builder.Insert(builder.Length(), u"!");
  EXPECT_EQ(builder.ToString(), u"xxxyz!");
  builder.Replace(u"xx", u"A");
  EXPECT_EQ(builder.ToString(), u"Axyz!");
  builder.Remove(0, builder.Length());
  EXPECT_EQ(builder.ToString(), u"");
  EXPECT_THROW(builder.Remove(0, 1), ArgumentOutOfRangeException);
  EXPECT_THROW(builder.Replace(u"", u"a"), ArgumentException);
}

TEST(StringBuilder, CompositeFormat) {
  using Args = std::vector<TVcStringBuilder::TFormatArg>;
  EXPECT_EQ(TVcStringBuilder::Format(u"{0}-{{1}}", Args{std::int64_t{5}}), u"5-{1}");
  EXPECT_EQ(TVcStringBuilder::Format(u"{0} {1}", Args{true, std::u16string(u"x")}), u"true x");
  EXPECT_EQ(TVcStringBuilder::Format(u"a}b{0", Args{std::int64_t{1}}), u"a}b");
  EXPECT_THROW(TVcStringBuilder::Format(u"{1}", Args{std::int64_t{5}}), FormatException);
  EXPECT_THROW(TVcStringBuilder::Format(u"{a}", Args{std::int64_t{5}}), FormatException);
  EXPECT_THROW(TVcStringBuilder::Format(u"", Args{std::int64_t{5}}), ArgumentNullException);
}

TEST(StringBuilder, ArgumentTextsAndTheirErrors) {
  QLocale::setDefault(QLocale::c());
  using Args = std::vector<TVcStringBuilder::TFormatArg>;
  const TVcStringBuilder named(u"named", 8);
  QObject plain;
  const struct {
    TVcStringBuilder::TFormatArg arg;
    std::u16string_view text;
  } texts[] = {
      {static_cast<const IToString*>(&named), u"named"},
      {static_cast<const QObject*>(&plain), u"QObject"},
      {TFormatClass{&QObject::staticMetaObject}, u"QObject"},
      {reinterpret_cast<const void*>(std::uintptr_t{0xBEEF}), u"0000BEEF"},
      {QVariant(-7), u"-7"},
      {QVariant(qlonglong{-3000000000}), u"-3000000000"},
      {QVariant(2.5), u"2.5"},
      {QVariant(true), u"true"},
      {QVariant(QStringLiteral("s")), u"s"},
  };
  for (const auto& c : texts) EXPECT_EQ(TVcStringBuilder::Format(u"{0}", Args{c.arg}), c.text);

  const struct {
    std::u16string_view format;
    Args args;
    const char* message;
  } errors[] = {
      {u"{0}", {static_cast<const IToString*>(nullptr)}, "Argument 0 is null"},
      {u"{0}{1}", {true, QVariant()}, "Argument 1 is null"},
      {u"{0}", {TFormatClass{}}, "Argument 0 is null"},
      {u"{0}", {QVariant(QPoint(1, 2))}, "Argument type of 0 is not supported"},
  };
  for (const auto& c : errors) {
    try {
      TVcStringBuilder::Format(c.format, c.args);
      ADD_FAILURE() << c.message;
    } catch (const ArgumentNullException& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST(StringBuilder, InsertsAndAppendsTheTextsOfEachKind) {
  QLocale::setDefault(QLocale::c());
  TVcStringBuilder builder(u"--abcdef--", 2, 3, 4);
  EXPECT_EQ(builder.ToString(), u"abc");
  const TVcStringBuilder named(u"it", 2);
  builder.Insert(0, true).Insert(0, std::int32_t{-1}).Insert(0, std::uint32_t{2}).Insert(0, 1.5);
  builder.Insert(0, static_cast<const IToString*>(&named)).Insert(0, u"xyz", 1, 1);
  EXPECT_EQ(builder.ToString(), u"yit1.52-1trueabc");
  builder.Clear();
  builder.Append(std::int32_t{4}).Append(static_cast<const IToString*>(&named)).AppendFormat(u"{0}/{1}", 1, u"b"_qs);
  EXPECT_EQ(builder.ToString(), u"4it1/b");
}

TEST(BaseRoutines, TryStrToUInt32) {
  struct Case {
    std::u16string text;
    bool ok;
    std::uint32_t value;
  };
  const Case cases[] = {{u"4294967295", true, 4294967295u}, {u"0", true, 0}, {u"$FF", true, 255},
                        {u"4294967296", false, 0},          {u"-1", false, 0}, {u"1.5", false, 0},
                        {u"", false, 0},                    {u"99999999999999999999", false, 0}};
  for (const Case& c : cases) {
    std::uint32_t value = 0;
    EXPECT_EQ(TryStrToUInt32(c.text, value), c.ok) << ToUtf8(c.text);
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    }
  }
  EXPECT_EQ(StrToUInt32Def(u"", 7), 7u);
}

TEST(BaseRoutines, FormatGUIDAndBits) {
  EXPECT_EQ(FormatGUID(TGUID{}), u"{00000000-0000-0000-0000-000000000000}");
  const TGUID guid{0x6CC070FF, 0x14EB, 0x669E, {0x63, 0x4E, 0x78, 0xB0, 0x94, 0x7B, 0x56, 0xAE}};
  EXPECT_EQ(FormatGUID(guid), u"{6CC070FF-14EB-669E-634E-78B0947B56AE}");
  std::uint8_t bits[2] = {};
  SetBitInArray(bits, 9);
  EXPECT_EQ(bits[1], 2);
  EXPECT_TRUE(TestBitInArray(bits, 9));
  EXPECT_FALSE(TestBitInArray(bits, 8));
  EXPECT_FALSE(TestBitInArray(bits, 100));  // beyond the array
}

TEST(BaseRoutines, Win32ErrorMessage) {
  const EVcWin32Error error(5, u"caller");
  EXPECT_EQ(error.LastError(), 5u);
  EXPECT_EQ(error.Message(), u"Win32 error: " + error.LastErrorMsg() + u" (5)\r\ncaller");
}

TEST(BaseRoutines, FormatSettingsFollowTheDefaultLocale) {
  struct Case {
    QLocale locale;
    char16_t decimal;
    int negCurrFormat;
  };
  // Qt's negative amounts: "($1)", "-1 €" and "(1 €)", with non-breaking blanks.
  const Case cases[] = {{QLocale(QLocale::English, QLocale::UnitedStates), u'.', 0},
                        {QLocale(QLocale::German, QLocale::Germany), u',', 8},
                        {QLocale(QLocale::French, QLocale::France), u',', 15}};
  for (const Case& c : cases) {
    QLocale::setDefault(c.locale);
    EXPECT_EQ(GetDecimalSeparator(), c.decimal) << c.locale.name().toStdString();
    EXPECT_EQ(GetNegCurrFormat(), c.negCurrFormat) << c.locale.name().toStdString();
  }
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(GetTwoDigitYearCenturyWindow(), 50);
}

}  // namespace
}  // namespace veltrum::storage
