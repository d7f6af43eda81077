// The settings file's byte layout: the ordered INI document, its encodings and the
// 80-bit float form. The reader takes untrusted bytes, so the suite also feeds it
// mutated golden files (and runs again under the sanitizers).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "storage/MemIniFile.h"
#include "storage/detail/ExtendedFloat.h"
#include "storage/detail/IniTextCodec.h"
#include "storage/utils/Exceptions.h"

namespace veltrum::storage {
namespace {

// A settings file as the store writes it: sections with "\" in their names, an empty
// line after each, non-ASCII text, a list section.
constexpr std::string_view kGolden =
    "[frmVeltrumMain]\n"
    "actRunAsAdmin_Checked=TRUE\n"
    "Language=de\n"
    "\n"
    "[frmVeltrumMain\\Placement]\n"
    "ShowCmd=1\n"
    "NormPos=10,20,30,40\n"
    "\n"
    "[CustomFolders]\n"
    "Count=2\n"
    "Item0=/home/\xC3\xBC" "ser/M\xC3\xBCsik\n"
    "Item1=/srv/\xF0\x9F\x93\x81 data\n"
    "\n";

std::string Utf16(std::string_view ascii, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) {
    out.push_back(bigEndian ? '\0' : c);
    out.push_back(bigEndian ? c : '\0');
  }
  return out;
}

TEST(IniFormat, GoldenFilesRoundTripByteIdentical) {
  const std::string golden(kGolden);
  std::string crlf;
  for (char c : golden) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  const std::string variants[] = {golden, "\xEF\xBB\xBF" + golden, crlf,
                                  Utf16("[A\\B]\r\nx=1\r\n\r\n", false),
                                  Utf16("[A\\B]\nx=1\n\n", true)};
  for (const std::string& bytes : variants) {
    TMemIniFile ini;
    ini.LoadFromBytes(bytes);
    EXPECT_EQ(ini.ToBytes(), bytes);
    EXPECT_FALSE(ini.Modified());
  }
  TMemIniFile ini;
  ini.LoadFromBytes(golden);
  EXPECT_EQ(ini.ReadString(u"customfolders", u"ITEM0", u""), u"/home/\u00fcser/M\u00fcsik");
  EXPECT_EQ(ini.ReadString(u"CustomFolders", u"Item1", u""), u"/srv/\U0001F4C1 data");
}

TEST(IniFormat, EncodingsAreDetectedAndKept) {
  TMemIniFile ini;
  ini.LoadFromBytes(Utf16("[S]\nk=v\n\n", true));
  EXPECT_EQ(ini.Encoding(), TIniEncoding::ieUtf16BE);
  EXPECT_EQ(ini.ReadString(u"s", u"K", u""), u"v");
  ini.WriteString(u"S", u"n", u"\u20ac");
  EXPECT_EQ(ini.ToBytes(), Utf16("[S]\nk=v\nn=", true) + std::string("\x20\xAC", 2) +
                               Utf16("\n\n", true).substr(2));

  // Not valid UTF-8 and no mark: a legacy Windows-1252 file; written back as UTF-8.
  ini.LoadFromBytes("[S]\nk=caf\xE9 \x80\n");
  EXPECT_EQ(ini.Encoding(), TIniEncoding::ieUtf8);
  EXPECT_EQ(ini.ReadString(u"S", u"k", u""), u"caf\u00e9 \u20ac");
  EXPECT_EQ(ini.ToBytes(), "[S]\nk=caf\xC3\xA9 \xE2\x82\xAC\n\n");

  // A lone surrogate (a file name decoded with escapes) survives a round trip.
  TMemIniFile lone;
  lone.WriteString(u"S", u"k", std::u16string(u"a") + char16_t(0xDC80));
  TMemIniFile back;
  back.LoadFromBytes(lone.ToBytes());
  EXPECT_EQ(back.ReadString(u"S", u"k", u""), std::u16string(u"a") + char16_t(0xDC80));
}

TEST(IniFormat, ReadingRulesAndOrderOfEdits) {
  TMemIniFile ini;
  ini.LoadFromBytes(
      "before=skipped\n"
      "  [ First ]  \r\n"
      "; a comment\n"
      "\tName \t=  value with  inner  blanks \x01\n"
      "lonely\n"
      "k=a=b\r"
      "[Second]\n"
      "x=1\n");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::u16string>{u"First", u"Second"}));
  EXPECT_EQ(ini.ReadString(u"FIRST", u"name", u""), u"value with  inner  blanks");
  EXPECT_EQ(ini.ReadString(u"first", u"k", u""), u"a=b");
  EXPECT_FALSE(ini.ValueExists(u"First", u"lonely"));
  EXPECT_EQ(ini.ReadSectionValues(u"First"),
            (std::vector<std::u16string>{u"Name=value with  inner  blanks", u"lonely", u"k=a=b"}));
  EXPECT_FALSE(ini.Modified());

  ini.WriteString(u"first", u"K", u"changed");  // keeps its line and spelling
  ini.WriteString(u"First", u"new", u"");
  ini.WriteString(u"Third\\Sub", u"z", u"9");
  ini.DeleteKey(u"second", u"X");
  EXPECT_TRUE(ini.Modified());
  EXPECT_EQ(ini.GetText(u"\n"),
            u"[First]\nName=value with  inner  blanks\nlonely\nk=changed\nnew=\n\n"
            u"[Second]\n\n"
            u"[Third\\Sub]\nz=9\n\n");
  ini.EraseSection(u"SECOND");
  EXPECT_FALSE(ini.SectionExists(u"Second"));
}

TEST(IniFormat, LineBreaksAndLineSyntaxCannotBeInjected) {
  TMemIniFile ini;
  ini.WriteString(u"S", u"k", u"safe");
  const std::string before = ini.ToBytes();
  const std::u16string_view sections[] = {u"S", u"S]\n[Evil", u"S"};
  const std::u16string_view names[] = {u"k", u"k", u"a=b", u" [x", u";c", u"k\r"};
  // A NUL would make the whole file one that holds no settings at the next start.
  const std::u16string_view values[] = {u"a\nb", u"a\r[Evil]\rx=1", u"\r\n", std::u16string_view(u"a\0b", 3)};
  for (auto section : sections) {
    EXPECT_THROW(ini.WriteString(section, u"k", u"v\n"), EVLAppStorageError);
  }
  EXPECT_THROW(ini.WriteString(sections[1], u"k", u"v"), EVLAppStorageError);
  for (auto name : names) {
    if (name == u"k") continue;
    EXPECT_THROW(ini.WriteString(u"S", name, u"]"), EVLAppStorageError);
  }
  for (auto value : values) EXPECT_THROW(ini.WriteString(u"S", u"k", value), EVLAppStorageError);
  EXPECT_EQ(ini.ToBytes(), before);
}

TEST(IniFormat, ExtendedFloatForm) {
  const detail::Extended80 one = detail::DoubleToExtended(1.0);
  const detail::Extended80 expected = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
  EXPECT_EQ(one, expected);
  const double values[] = {0.0,
                           -0.0,
                           1.0,
                           -2.5,
                           0.1,
                           1e308,
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::denorm_min(),
                           -3 * std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           45678.123456789};
  for (const double v : values) {
    const std::optional<double> back = detail::ExtendedToDouble(detail::DoubleToExtended(v));
    ASSERT_TRUE(back.has_value()) << v;
    EXPECT_EQ(std::bit_cast<uint64_t>(*back), std::bit_cast<uint64_t>(v)) << v;
  }
  EXPECT_TRUE(std::isnan(*detail::ExtendedToDouble(
      detail::DoubleToExtended(std::numeric_limits<double>::quiet_NaN()))));

  // Extended-only values: rounding, overflow, underflow and invalid operands.
  auto make = [](uint16_t top, uint64_t significand) {
    detail::Extended80 e{};
    for (int i = 0; i < 8; ++i) e[i] = uint8_t(significand >> (8 * i));
    e[8] = uint8_t(top);
    e[9] = uint8_t(top >> 8);
    return e;
  };
  // 1 + 2^-53 is a tie and rounds to even (1.0); 1 + 3 * 2^-54 rounds up.
  EXPECT_EQ(*detail::ExtendedToDouble(make(0x3FFF, (1ull << 63) | (1ull << 10))), 1.0);
  EXPECT_EQ(*detail::ExtendedToDouble(make(0x3FFF, (1ull << 63) | (3ull << 9))),
            1.0 + std::ldexp(1.0, -52));
  EXPECT_EQ(*detail::ExtendedToDouble(make(0x3FFF, ~0ull)), 2.0);
  EXPECT_FALSE(detail::ExtendedToDouble(make(0x3FFF + 1024, 1ull << 63)));  // 2^1024
  EXPECT_FALSE(detail::ExtendedToDouble(make(0x3FFF, 1ull << 62)));  // unnormal
  EXPECT_FALSE(detail::ExtendedToDouble(make(0x7FFF, 0)));  // pseudo-infinity
  EXPECT_EQ(*detail::ExtendedToDouble(make(0x3FFF - 1075, 1ull << 63)), 0.0);  // 2^-1075 tie
  EXPECT_EQ(*detail::ExtendedToDouble(make(0x3FFF - 1075, (1ull << 63) | 1)),
            std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(*detail::ExtendedToDouble(make(0, 1)), 0.0);  // extended denormal
}

TEST(IniFormat, MutatedFilesNeverBreakTheReader) {
  const std::string golden(kGolden);
  const std::string seeds[] = {golden, "\xEF\xBB\xBF" + golden, Utf16("[A]\nb=c\n\n", false)};
  std::mt19937 random(20261212);
  size_t sections = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string bytes = seeds[round % 3];
    const int edits = 1 + int(random() % 8);
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
      const size_t at = random() % bytes.size();
      switch (random() % 4) {
        case 0: bytes[at] = char(random()); break;
        case 1: bytes.erase(at, 1 + random() % 4); break;
        case 2: bytes.insert(at, 1, "[]=;\r\n\xC3\xED\x80\xFF"[random() % 10]); break;
        default: bytes.resize(at); break;
      }
    }
    TMemIniFile ini;
    ini.LoadFromBytes(bytes);
    sections += ini.ReadSections().size();
    // Whatever was read writes out in a form that reads back to the same content.
    TMemIniFile again;
    again.LoadFromBytes(ini.ToBytes());
    ASSERT_EQ(again.GetStrings(), ini.GetStrings()) << round;
    ASSERT_EQ(again.ToBytes(), ini.ToBytes()) << round;
  }
  EXPECT_GT(sections, 0u);
}

}  // namespace
}  // namespace veltrum::storage
