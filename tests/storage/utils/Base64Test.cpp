// Base64 against QByteArray::toBase64 as the oracle.
#include <gtest/gtest.h>

#include <QByteArray>
#include <random>

#include "storage/utils/VcMime.h"

namespace veltrum::storage {
namespace {

std::string Oracle(const std::string& bytes) {
  return QByteArray::fromStdString(bytes).toBase64().toStdString();
}

std::string WithLineBreaks(const std::string& plain) {
  std::string broken;
  for (std::size_t i = 0; i < plain.size(); i += 76) {
    if (i > 0) broken += "\r\n";
    broken += plain.substr(i, 76);
  }
  return broken;
}

TEST(Base64, Sizes) {
  const std::pair<std::int64_t, std::int64_t> encoded[] = {{0, 0}, {1, 4}, {57, 76}, {58, 82}, {114, 154}, {-3, -3}};
  for (const auto& [n, size] : encoded) EXPECT_EQ(Base64EncodedSize(n), size) << n;
  EXPECT_EQ(Base64DecodedSize(4), 3);
  EXPECT_EQ(Base64DecodedSize(5), 6);
}

TEST(Base64, EncodersMatchTheOracleForEveryLength) {
  std::mt19937 random(7);
  for (std::size_t length = 0; length <= 200; ++length) {
    std::string bytes(length, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    const std::string plain = Oracle(bytes);
    EXPECT_EQ(Base64EncodePlain(bytes), plain) << length;
    const std::string broken = Base64EncodeText(bytes);
    EXPECT_EQ(broken, WithLineBreaks(plain)) << length;
    EXPECT_EQ(static_cast<std::int64_t>(broken.size()), Base64EncodedSize(static_cast<std::int64_t>(length)));
    EXPECT_EQ(Base64DecodeText(broken), bytes) << length;
  }
}

TEST(Base64, TolerantDecoder) {
  EXPECT_EQ(Base64DecodeText(" Q U\r\nJD*"), "ABC");
  // "=" is skipped, so two padded encodings regroup as if it were absent.
  EXPECT_EQ(Base64DecodeText("QQ==QQ=="), Base64DecodeText("QQQQ"));
  EXPECT_EQ(Base64DecodeText("QUI"), "AB");   // three pending characters: two bytes
  EXPECT_EQ(Base64DecodeText("QQ"), "A");     // two: one byte
  EXPECT_EQ(Base64DecodeText("QUJDR"), "ABC");  // a dangling character is dropped
  EXPECT_EQ(Base64DecodeText(""), "");
  EXPECT_EQ(Base64EncodeText(""), "");
  EXPECT_EQ(Base64EncodePlain(""), "");
}

}  // namespace
}  // namespace veltrum::storage
