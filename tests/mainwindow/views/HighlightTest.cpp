// Marks of matched name parts and the markup they are drawn from: the terms a filter
// gives, where they mark, escaping of names holding markup characters, the tag table,
// and the condition colouring of the search box.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "mainwindow/views/MatchHighlight.h"
#include "platform/toolkit/Color.h"

namespace veltrum::mainwindow {
namespace {

std::vector<std::u16string> Terms(std::u16string text, bool wrap = false) {
  scan::UpperCaseInPlace(text);
  scan::TFilters_AND filters;
  scan::ParseFilters(text, filters, wrap);
  return HighlightTerms(filters);
}

std::vector<TMarkRange> Marks(const QString& name, const std::u16string& filter, bool wrap = false) {
  return HighlightRanges(name, Terms(filter, wrap));
}

TEST(HighlightMatch, TermsOfTheFilter) {
  EXPECT_EQ(Terms(u"*.log"), (std::vector<std::u16string>{u"", u".LOG"}));
  EXPECT_TRUE(Terms(u"a?c").empty());
  EXPECT_TRUE(Terms(u"s>10M").empty());
  // Last AND term first, alternatives in order.
  EXPECT_EQ(Terms(u"abc x|y"), (std::vector<std::u16string>{u"X", u"Y", u"ABC"}));
  EXPECT_EQ(Terms(u"\"my file\""), (std::vector<std::u16string>{u"MY FILE"}));
}

TEST(HighlightMatch, MarkPositions) {
  struct Case {
    QString name;
    std::u16string filter;
    bool wrap;
    std::vector<TMarkRange> marks;
  };
  const std::vector<Case> cases{
      {"a.LOG b.log", u"*.log", false, {{1, 4}, {7, 4}}},           // wildcard: each match marked
      {"abcabc", u"b", false, {{1, 1}, {4, 1}}},                      // a double match gives two marks
      {"a?c.txt", u"a?c", false, {}},                                 // "?" marks nothing
      {"/home/docs/a.txt", u"docs/", false, {{6, 5}}},                // path terms keep their "/"
      {"my file.txt", u"\"my file\"", false, {{0, 7}}},               // quoted blanks
      {"report", u"port rep", false, {{0, 6}}},                       // touching marks merge
      {QString::fromUtf16(u"\u0645\u0644\u0641.txt"), u"\u0645\u0644\u0641", false, {}},  // Arabic left alone
      {"ABC", u"*b*", true, {{1, 1}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Marks(c.name, c.filter, c.wrap), c.marks) << c.name.toStdString();
}

TEST(HighlightMatch, MarkupWrapsEachMarkAndEscapesTheName) {
  EXPECT_EQ(HighlightMatch(u"a.log", Terms(u"*.log"), false),
            QStringLiteral("a<B><color $ff3838>.log<b><color>"));
  EXPECT_EQ(HighlightMatch(u"a.log", Terms(u"*.log"), true), QStringLiteral("a<B><color $ffbe70>.log<b><color>"));
  // A name that looks like a size tag is shown literally and leaves the font alone.
  const QString markup = HighlightMatch(u"<72000>.txt", Terms(u"txt"), false);
  EXPECT_EQ(markup, QStringLiteral("<<72000>.<B><color $ff3838>txt<b><color>"));
  const QFont font(QStringLiteral("DejaVu Sans"), 10);
  const std::vector<TFancyRun> runs = ParseFancyText(markup, font, Qt::black);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].Text, QStringLiteral("<72000>."));
  EXPECT_EQ(runs[0].Font.pointSize(), 10);
  EXPECT_EQ(runs[1].Text, QStringLiteral("txt"));
  EXPECT_TRUE(runs[1].Font.bold());
  // A "<" inside a mark is escaped too.
  EXPECT_EQ(HighlightMatch(u"a<b", Terms(u"a<b"), false), QStringLiteral("<B><color $ff3838>a<<b<b><color>"));
}

TEST(HighlightMatch, FancyTextTags) {
  const QFont font(QStringLiteral("DejaVu Sans"), 10);
  const QColor start(1, 2, 3);
  const std::vector<TFancyRun> runs = ParseFancyText(
      u"<<x<B>b<b><I><U>iu<u><i><color $0000ff>red<color>s<font Courier><12>f<aqua>a<COLOR 255>c<unknown>n<open",
      font, start);
  std::vector<QString> texts;
  for (const TFancyRun& run : runs) texts.push_back(run.Text);
  ASSERT_EQ(texts, (std::vector<QString>{"<x", "b", "iu", "red", "s", "f", "a", "c", "n<open"}));
  EXPECT_FALSE(runs[0].Font.bold());
  EXPECT_TRUE(runs[1].Font.bold());
  EXPECT_TRUE(runs[2].Font.italic() && runs[2].Font.underline() && !runs[2].Font.bold());
  EXPECT_EQ(runs[3].Color, toolkit::ToQColor(0x0000FF));
  EXPECT_EQ(runs[4].Color, start);
  EXPECT_EQ(runs[5].Font.family(), QStringLiteral("Courier"));
  EXPECT_EQ(runs[5].Font.pointSize(), 12);
  EXPECT_EQ(runs[6].Color, toolkit::ToQColor(0xFFFF00));
  EXPECT_EQ(runs[7].Color, toolkit::ToQColor(255));
  EXPECT_EQ(runs[8].Color, runs[7].Color);  // unknown tags change nothing
}

TEST(SearchBox, ConditionColourRuns) {
  const auto mask = [](const QString& text) {
    QString marks;
    for (const bool on : ConditionColorMask(text)) marks += on ? u'c' : u'.';
    return marks;
  };
  EXPECT_EQ(mask("s>10M"), "ccccc");
  EXPECT_EQ(mask("s> 10M"), "......");
  EXPECT_EQ(mask("ab s>1K cd"), "...cccc...");
  EXPECT_EQ(mask("namelen>100 x"), "ccccccccccc..");
  EXPECT_EQ(mask("!tmp =folders"), "cccc.cccccccc");
  // Inside quotes the colour in force before the quote carries on unchanged.
  EXPECT_EQ(mask("\"s>1 x\" a>=2"), "........cccc");
  EXPECT_EQ(mask("s>1\"a b\""), "cccccccc");
}

}  // namespace
}  // namespace veltrum::mainwindow
