// Content export: golden text, HTML and RTF output, the "HTML Format" block and the
// clipboard blocks.
#include "StringTreeFixture.h"

#include <gtest/gtest.h>

namespace veltrum::grid {
namespace {

using testing::TextTree;

TEST(ContentExport, TextWithoutColumnsIndentsAndNeverQuotes) {
  TextTree t;
  t.Build("A(a,b),B");
  t.texts[{t.nodes["b"], -1}] = "x,y";
  EXPECT_EQ(t.tree.ContentToText(tstAll, ","), "A\r\n,a\r\n,x,y\r\nB\r\n");
  // The one-character separator forms give the same text.
  EXPECT_EQ(t.tree.ContentToText(tstAll, QChar(',')), t.tree.ContentToText(tstAll, ","));
  EXPECT_EQ(t.tree.ContentToUnicode(tstAll, QChar(',')), t.tree.ContentToText(tstAll, ","));
}

TEST(ContentExport, TextWithColumnsPadsTheMainColumnAndQuotes) {
  TextTree t;
  for (const char* caption : {"Name", "Size"}) t.tree.Header().Columns().Add()->SetText(caption);
  t.Build("A(a),B", 2);
  t.texts[{t.nodes["B"], 1}] = "1,5";
  t.texts[{t.nodes["a"], 1}] = "say \"x\"";
  EXPECT_EQ(t.tree.ContentToText(tstAll, ","),
            "Name,,Size\r\n"
            "A,,A1\r\n"
            ",a,\"say \"\"x\"\"\"\r\n"
            "B,,\"1,5\"\r\n");

  // Columns in use, none visible: an empty heading and one empty line per node.
  for (int c = 0; c < 2; ++c)
    t.tree.Header().Columns()[c].SetOptions(t.tree.Header().Columns()[c].Options() & ~coVisible);
  EXPECT_EQ(t.tree.ContentToText(tstAll, ","), "\r\n\r\n\r\n\r\n");
}

TEST(ContentExport, SelectedModeFiltersHtmlAndRtfButNotText) {
  TextTree t;
  t.Build("Keep,Drop");
  t.tree.SetSelected(t.nodes["Keep"], true);
  t.tree.TreeOptions().ExportMode = emSelected;
  EXPECT_EQ(t.tree.ContentToText(tstAll, "\t"), "Keep\r\nDrop\r\n");
  const QString html = t.tree.ContentToHTML(tstAll);
  EXPECT_TRUE(html.contains(">Keep</td>"));
  EXPECT_FALSE(html.contains("Drop"));
  const QByteArray rtf = t.tree.ContentToRTF(tstAll);
  EXPECT_TRUE(rtf.contains("\\u75\\'3f"));   // K
  EXPECT_FALSE(rtf.contains("\\u68\\'3f"));  // D
}

TEST(ContentExport, HtmlRowsEscapeTextAndIndentNestedNodes) {
  TextTree t;
  t.Build("A(<b>&c)");
  const QString html = t.tree.ContentToHTML(tstAll);
  EXPECT_TRUE(html.startsWith("<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
                              "<style type=\"text/css\">\r\n.default{font-family: '"));
  EXPECT_FALSE(html.contains("<tr class=\"header\""));
  EXPECT_TRUE(html.contains(" <tr class=\"default\">\r\n <td class=\"normalborder\"  height=\"18px\" align=left "
                            "colspan=\"2\">A</td> </tr>\r\n"));
  EXPECT_TRUE(html.contains(" <tr class=\"default\">\r\n <td height=\"18px\" class=\"normalborder\">&nbsp;</td>"
                            " <td class=\"normalborder\"  height=\"18px\" align=left>&lt;b&gt;&amp;c</td> </tr>\r\n"));
  EXPECT_TRUE(html.endsWith("</table>"));
}

TEST(ContentExport, RtfWritesEveryCharacterAsUnicodeEscape) {
  TextTree t;
  t.Build("h(i)");
  const QByteArray rtf = t.tree.ContentToRTF(tstAll);
  EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1043{\\fonttbl{\\f0 "));
  EXPECT_TRUE(rtf.contains("}{\\colortbl;\\red0\\green0\\blue0;}"));
  EXPECT_TRUE(rtf.contains("\\pard\\intbl\\f0\\cf1\\fs"));
  EXPECT_TRUE(rtf.contains(" \\u104\\'3f\\cell\\row\r\n"));
  EXPECT_TRUE(rtf.contains("\\pard\\intbl\\tab  \\u105\\'3f\\cell\\row\r\n"));
  EXPECT_TRUE(rtf.endsWith("\\pard\\par}"));
}

TEST(ContentExport, HtmlClipboardOffsets) {
  const QByteArray empty = HtmlClipboardBlock({});
  EXPECT_TRUE(empty.contains("EndHTML:00000301\r\n"));
  EXPECT_TRUE(empty.contains("EndFragment:00000269\r\n"));
  EXPECT_EQ(empty.size(), 301);
  EXPECT_EQ(empty.indexOf("<!DOCTYPE"), 97);
  EXPECT_EQ(empty.indexOf("<!--StartFragment-->") + 20, 269);
  const QByteArray block = HtmlClipboardBlock("<b>x</b>");
  EXPECT_EQ(block.mid(269, 8), "<b>x</b>");
  EXPECT_EQ(block.size(), 309);
}

TEST(ContentExport, ClipboardBlocksEndWithOneNul) {
  TextTree t;
  t.Build("A");
  EXPECT_EQ(t.tree.ContentToClipboard(1, tstAll), QByteArray("A\r\n", 4));
  EXPECT_EQ(t.tree.ContentToClipboard(13, tstAll), QByteArray("A\0\r\0\n\0\0\0", 8));
  EXPECT_TRUE(t.tree.ContentToClipboard(TreeGlobals().HtmlTextFormat, tstAll).startsWith("Version:1.0\r\n"));
  EXPECT_TRUE(t.tree.ContentToClipboard(TreeGlobals().RichTextFormat, tstAll).startsWith("{\\rtf1"));
  EXPECT_TRUE(t.tree.ContentToClipboard(999, tstAll).isEmpty());
}

}  // namespace
}  // namespace veltrum::grid
