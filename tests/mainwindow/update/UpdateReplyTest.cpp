#include "mainwindow/update/UpdateReply.h"

#include <gtest/gtest.h>

#include "tests/platform/desktop/TextMutation.h"

namespace veltrum::mainwindow {
namespace {

TEST(UpdateReply, TakesTheTwoUpperCaseKeysTheLastOneWinning) {
  const UpdateReply reply = ParseUpdateReply(
      "junk line\r\nVERSION=4.06\r\nversion=9.99\r\nINFOURL=https://a.example/x?a=b=c\r\nINFOURL=https://b.example/\n"
      "OTHER=1");
  EXPECT_EQ(reply.version, "4.06");
  EXPECT_EQ(reply.infoUrl, "https://b.example/");
  EXPECT_EQ(ParseUpdateReply("INFOURL=http://x/?q=a=b").infoUrl, "http://x/?q=a=b");
  EXPECT_TRUE(ParseUpdateReply("").version.isEmpty());
}

TEST(UpdateReply, VersionsAreDecimalNumbersWithAPoint) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {{"4.05", 4.05}, {"4.5", 4.5}, {" 4.06 ", 4.06}, {"4.050", 4.05}, {"5", 5},   {"4,06", 0},
                        {"4.0.1", 0},   {"", 0},      {"v4", 0},        {"1e3", 0},      {"nan", 0}, {".", 0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ReadVersionNumber(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(UpdateReply, AnUpdateNeedsANewerVersionAndAWebPage) {
  struct Case {
    const char* version;
    const char* url;
    bool announced;
  };
  const Case cases[] = {
      {"4.06", "https://veltrum.example/new", true},
      {"4.5", "http://veltrum.example/new", true},  // 4.5 > 4.05: numbers, not texts
      {"4.05", "https://veltrum.example/new", false},
      {"4.050", "https://veltrum.example/new", false},  // a trailing zero is the same number
      {"4,06", "https://veltrum.example/new", false},
      {"4.06", "", false},
      {"4.06", "file:///usr/bin/xterm", false},
      {"4.06", "javascript:alert(1)", false},
      {"4.06", "/usr/bin/xterm", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnnouncesUpdate({QString::fromLatin1(c.version), QString::fromLatin1(c.url)}), c.announced)
        << c.version << " " << c.url;
  }
}

TEST(UpdateReply, ChecksOncePerDayUnlessForced) {
  EXPECT_TRUE(ShouldCheckForUpdates({.optionOn = true}, 0, 46000));
  EXPECT_TRUE(ShouldCheckForUpdates({.optionOn = true}, 45999, 46000));
  EXPECT_FALSE(ShouldCheckForUpdates({.optionOn = true}, 46000, 46000));
  EXPECT_FALSE(ShouldCheckForUpdates({}, 0, 46000));
  EXPECT_TRUE(ShouldCheckForUpdates({.force = true}, 46000, 46000));
  EXPECT_EQ(UpdateRequestUrl(QStringLiteral("http://h/c?v=1"), 0).toString(), "http://h/c?v=1&newinstall=1");
  EXPECT_EQ(UpdateRequestUrl(QStringLiteral("http://h/c?v=1"), 45999).toString(), "http://h/c?v=1");
}

TEST(UpdateReply, DatesAndDayNumbers) {
  EXPECT_EQ(GetVersionDate(), QDate(2021, 11, 17));
  EXPECT_FALSE(GetVersionDate(QStringLiteral("2021xx17")).isValid());
  EXPECT_EQ(DayNumber(QDate(1899, 12, 31)), 1);
  EXPECT_EQ(DayNumber(QDate(2021, 11, 17)), 44517);
}

// Replies come from the network: mutated ones must never crash or read outside.
TEST(UpdateReply, MutatedRepliesAreReadSafely) {
  veltrum::testing::TextMutator mutator(3);
  int announced = 0;
  for (int i = 0; i < 50'000; ++i) {
    const std::string_view text = mutator.Mutate("VERSION=4.06\r\nINFOURL=https://veltrum.example/new?a=1\r\nX=1\n");
    const UpdateReply reply = ParseUpdateReply(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    announced += AnnouncesUpdate(reply) ? 1 : 0;
  }
  EXPECT_GT(announced, 0);
}

}  // namespace
}  // namespace veltrum::mainwindow
