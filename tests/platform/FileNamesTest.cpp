#include "platform/pure/FileNames.h"

#include <gtest/gtest.h>

#include <random>

namespace veltrum::platform {
namespace {

TEST(FileNames, DecodesValidUtf8) {
  EXPECT_EQ(DecodeFileName("home"), u"home");
  EXPECT_EQ(DecodeFileName("caf\xC3\xA9"), u"café");
  EXPECT_EQ(DecodeFileName("\xE2\x82\xAC"), u"€");
  EXPECT_EQ(DecodeFileName("\xF0\x9F\x98\x80"), u"\U0001F600");
}

TEST(FileNames, EscapesEveryInvalidByte) {
  struct Case {
    const char* bytes;
    std::u16string units;
  };
  const Case cases[] = {
      {"\xFF", u"\xDCFF"},
      {"a\x80z", u"a\xDC80z"},
      {"\xC0\xAF", u"\xDCC0\xDCAF"},              // overlong "/"
      {"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},    // an encoded surrogate
      {"\xED\xB2\x80", u"\xDCED\xDCB2\xDC80"},    // the escape range itself, encoded
      {"\xE2\x82", u"\xDCE2\xDC82"},              // truncated sequence
      {"\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},  // beyond U+10FFFF
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeFileName(c.bytes), c.units) << c.bytes;
    EXPECT_EQ(EncodeFileName(c.units), c.bytes);
  }
}

TEST(FileNames, RandomBytesRoundTripExactly) {
  std::mt19937 random(7);
  for (int round = 0; round < 20000; ++round) {
    std::string bytes(random() % 12, '\0');
    for (char& b : bytes) b = static_cast<char>(random() % 256);
    EXPECT_EQ(EncodeFileName(DecodeFileName(bytes)), bytes);
  }
}

TEST(FileNames, UnpairedSurrogatesEncodeAsThreeBytes) {
  EXPECT_EQ(EncodeFileName(u"\xD800"), "\xED\xA0\x80");
  EXPECT_EQ(EncodeFileName(u"\xDFFF" u"a"), "\xED\xBF\xBF" "a");
}

}  // namespace
}  // namespace veltrum::platform
