// The string tree's multiline layout, hints, custom export and clipboard rendering.
#include "StringTreeFixture.h"

#include "treegrid/TreeDataObject.h"
#include "tests/support/Shots.h"

#include <QFontMetrics>

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

namespace veltrum::grid {
namespace {

using testing::TextTree;

TEST(StringTreeText, MultilineNodesWrapInTheirColumn) {
  TextTree t;
  t.tree.Header().Columns().Add()->SetWidth(120);
  t.tree.Header().SetOptions(t.tree.Header().Options() | hoVisible);
  t.Build("Short,Long", 1);
  const QString longText = QStringLiteral("a rather long text that needs several lines in a narrow column");
  t.texts[{t.nodes["Long"], 0}] = longText;
  const int lineHeight = QFontMetrics(t.tree.font()).height();
  EXPECT_EQ(t.tree.ComputeNodeHeight(nullptr, t.nodes["Long"], 0), lineHeight);  // one line until multiline
  t.tree.SetMultiline(t.nodes["Long"], true);
  const int wrapped = t.tree.ComputeNodeHeight(nullptr, t.nodes["Long"], 0);
  EXPECT_GE(wrapped, 3 * lineHeight);
  EXPECT_EQ(t.tree.DoGetNodeWidth(t.nodes["Long"], 0, nullptr), 120);  // fills its column

  t.tree.SetNodeHeight(t.nodes["Long"], static_cast<std::uint32_t>(wrapped + 4));
  t.tree.resize(200, 160);
  t.tree.show();
  const QImage shot = t.tree.grab().toImage();
  veltrum::testing::SaveTestShot(shot, QStringLiteral("multiline-node.png"));
  // Text reaches below the first line of the tall row.
  const QRect row = t.tree.GetDisplayRect(t.nodes["Long"], 0, false);
  int inked = 0;
  for (int y = row.top() + row.height() / 2; y < row.bottom(); ++y)
    for (int x = row.left(); x < row.right(); ++x)
      if (qGray(shot.pixel(t.tree.viewport()->mapTo(&t.tree, QPoint(x, y)))) < 128) ++inked;
  EXPECT_GT(inked, 20);
}

// With toAutoSpanColumns a text runs on over the empty columns after its own instead
// of being shortened; a column with text stops it.
TEST(StringTreeText, TextSpansTheEmptyColumnsAfterIt) {
  const QString longText = QStringLiteral("a text wider than its column");
  std::map<bool, std::map<TColumnIndex, std::pair<QString, int>>> drawn;
  for (const bool span : {false, true}) {
    TextTree t;
    // The text fits in two columns but not in one.
    const int width = QFontMetrics(t.tree.font()).horizontalAdvance(longText) / 2 + 40;
    for (int i = 0; i < 3; ++i) t.tree.Header().Columns().Add()->SetWidth(width);
    t.tree.Header().SetOptions(t.tree.Header().Options() | hoVisible);
    if (span) t.tree.TreeOptions().SetAutoOptions(t.tree.TreeOptions().AutoOptions() | toAutoSpanColumns);
    t.Build("Row", 3);
    t.texts[{t.nodes["Row"], 0}] = longText;
    t.texts[{t.nodes["Row"], 1}] = QString();
    t.tree.OnDrawText = [&](TCustomGridStringTree*, QPainter&, PGridNode, TColumnIndex column, const QString& text,
                            const QRect& rect, bool&) { drawn[span][column] = {text, rect.width()}; };
    t.tree.resize(3 * width + 20, 80);
    t.tree.show();
    t.tree.grab();
    ASSERT_TRUE(drawn[span].count(0)) << span;
    EXPECT_EQ(drawn[span][0].first == longText, span) << drawn[span][0].first.toStdString();
    EXPECT_EQ(drawn[span].count(1), 0u);
    EXPECT_EQ(drawn[span][2].first, QStringLiteral("Row2"));
    if (span) {
      EXPECT_EQ(drawn[true][0].second - drawn[false][0].second, width);
    }
  }
}

TEST(StringTreeText, HintsComeFromOnGetHintElseTheCellText) {
  TextTree t;
  t.Build("Apple");
  TGTTooltipLineBreakStyle style = hlbForceSingleLine;
  EXPECT_EQ(t.tree.DoGetNodeTooltip(t.nodes["Apple"], NoColumn, style), "Apple");
  EXPECT_EQ(style, hlbDefault);
  t.tree.OnGetHint = [](TCustomGridStringTree*, PGridNode, TColumnIndex, TGTTooltipLineBreakStyle& lineBreak,
                        QString& hint) {
    hint += QStringLiteral("(hint)");
    lineBreak = hlbForceMultiLine;
  };
  EXPECT_EQ(t.tree.DoGetNodeTooltip(t.nodes["Apple"], NoColumn, style), "(hint)");
  EXPECT_EQ(t.tree.DoGetNodeHint(t.nodes["Apple"], NoColumn, style), "(hint)");  // the base hint is empty
  EXPECT_EQ(style, hlbForceMultiLine);
}

TEST(StringTreeText, CustomExportFiresTheEventsInOrder) {
  TextTree t;
  for (const char* caption : {"Name", "Size"}) t.tree.Header().Columns().Add()->SetText(caption);
  t.tree.Header().SetOptions(t.tree.Header().Options() | hoVisible);
  t.Build("A(A1),B", 2);
  std::vector<std::string> log;
  auto tree = [&](const char* name) { return [&log, name](TBaseGridTree*, TGTExportType type) {
    EXPECT_EQ(type, etCustom);
    log.push_back(name);
  }; };
  auto column = [&](const char* name) { return [&log, name](TBaseGridTree*, TGTExportType, TColumnIndex c) {
    log.push_back(name + std::to_string(c));
  }; };
  auto node = [&](const char* name) { return [&log, name, &t](TBaseGridTree*, TGTExportType, PGridNode n) {
    log.push_back(name + t.tree.Text(n, 0).toStdString());
  }; };
  t.tree.OnBeforeTreeExport = tree("tree<");
  t.tree.OnAfterTreeExport = tree("tree>");
  t.tree.OnBeforeHeaderExport = tree("header<");
  t.tree.OnAfterHeaderExport = tree("header>");
  t.tree.OnColumnExport = column("col");
  t.tree.OnNodeExport = node("node");
  t.tree.OnAfterNodeExport = node("after");
  t.tree.OnBeforeNodeExport = [&](TBaseGridTree*, TGTExportType, PGridNode n) {
    if (n == t.nodes["B"]) t.tree.CancelOperation();  // stops the walk at the next node
  };
  t.tree.ContentToCustom(tstAll);
  const std::vector<std::string> expected = {"tree<", "header<", "col0", "col1", "header>", "nodeA", "afterA",
                                             "nodeA1", "afterA1", "nodeB", "afterB", "tree>"};
  EXPECT_EQ(log, expected);
}

TEST(StringTreeText, TheDataObjectRendersTheTextFormats) {
  TextTree t;
  t.tree.SetClipboardFormats({QStringLiteral("Unicode text"), QStringLiteral("CSV"), QStringLiteral("Nonsense")});
  EXPECT_EQ(t.tree.ClipboardFormats().Count(), 2);  // only names registered for string trees
  t.Build("A,B");
  t.tree.SetSelected(t.nodes["B"], true);
  TGTDataObject object(&t.tree, false);
  dragdrop::TFormatEtc format;
  format.cfFormat = CF_UNICODETEXT;
  dragdrop::TStgMedium medium;
  ASSERT_EQ(object.GetData(format, medium), dragdrop::S_OK);
  const QString text(reinterpret_cast<const QChar*>(medium.hGlobal.data()),
                     static_cast<qsizetype>(medium.hGlobal.size() / 2));
  EXPECT_EQ(text, QStringLiteral("B\r\n") + QChar(0));
}

TEST(StringTreeText, HtmlAndRtfShowWhatOnPaintTextChangesAndFireNodeEvents) {
  TextTree t;
  t.Build("A,B");
  t.tree.OnPaintText = [&](TCustomGridStringTree*, QPainter& canvas, PGridNode node, TColumnIndex, TGSTTextType) {
    if (node != t.nodes["B"]) return;
    QFont bold = canvas.font();
    bold.setBold(true);
    canvas.setFont(bold);
  };
  int nodeEvents = 0;
  t.tree.OnAfterNodeExport = [&](TBaseGridTree*, TGTExportType, PGridNode) { ++nodeEvents; };
  const QString html = t.tree.ContentToHTML(tstAll);
  EXPECT_EQ(html.count(QStringLiteral("<td class=\"normalborder\"  style=\" style=")), 0);
  EXPECT_EQ(html.count(QStringLiteral("font-weight: bold")), 1);  // B's cell only
  EXPECT_EQ(html.count(QStringLiteral("<td class=\"normalborder\"  height=")), 1);  // A's cell as before
  const QByteArray rtf = t.tree.ContentToRTF(tstAll);
  EXPECT_EQ(rtf.count("\\b "), 1);
  EXPECT_EQ(nodeEvents, 4);  // two nodes, two renderers
}

TEST(StringTreeText, ShortenMeasureAndDrawEvents) {
  TextTree t;
  t.tree.Header().Columns().Add()->SetWidth(100);
  t.tree.Header().SetOptions(t.tree.Header().Options() | hoVisible);
  t.Build("Short,Averyveryverylongname", 1);
  t.tree.resize(200, 100);
  t.tree.show();
  std::vector<QString> drawn;
  t.tree.OnDrawText = [&](TCustomGridStringTree*, QPainter&, PGridNode, TColumnIndex, const QString& text, const QRect&,
                          bool& defaultDraw) {
    drawn.push_back(text);
    defaultDraw = false;
  };
  t.tree.OnShortenString = [](TCustomGridStringTree*, QPainter&, PGridNode, TColumnIndex, const QString& s, int,
                              QString& result, bool& done) {
    result = s.left(3) + QStringLiteral("~");
    done = true;
  };
  t.tree.grab();
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), QStringLiteral("Short")), drawn.end());
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), QStringLiteral("Ave~")), drawn.end());

  EXPECT_FALSE(t.tree.IsCellEmpty(t.nodes["Short"], 0));
  t.texts[{t.nodes["Short"], 0}].clear();
  EXPECT_TRUE(t.tree.IsCellEmpty(t.nodes["Short"], 0));
  t.texts[{t.nodes["Short"], 0}] = QStringLiteral("Short");

  t.tree.OnMeasureTextWidth = [](TCustomGridStringTree*, QPainter*, PGridNode, TColumnIndex, const QString&,
                                 int& extent) { extent = 77; };
  t.tree.InvalidateNode(t.nodes["Short"]);  // the width painting kept is measured again
  EXPECT_EQ(t.tree.DoGetNodeWidth(t.nodes["Short"], 0, nullptr), 77 + 2 * t.tree.TextMargin());
}

TEST(StringTreeText, ASelectionComesBackWhenItsNodesAreAddedAgain) {
  TGridStringTree tree;
  auto& options = tree.TreeOptions();
  options.SetSelectionOptions(options.SelectionOptions() | toRestoreSelection | toMultiSelect);
  // The texts follow the nodes' places, so a node has its text as soon as it exists.
  QStringList names = {"Apple", "Banana", "Cherry"};
  tree.OnGetText = [&](TCustomGridStringTree*, PGridNode node, TColumnIndex, TGSTTextType, QString& text) {
    text = names.value(static_cast<qsizetype>(node->Index));
  };
  for (int i = 0; i < 3; ++i) tree.AddChild(nullptr);
  PGridNode banana = tree.GetFirst()->NextSibling;
  tree.SetSelected(banana, true);
  tree.SetSelected(banana->NextSibling, true);
  tree.SetSelected(banana->NextSibling, false);
  ASSERT_NE(tree.PreviouslySelected(), nullptr);
  EXPECT_EQ(*tree.PreviouslySelected(), QStringList{"Banana"});

  tree.Clear();  // the list outlives the nodes
  names = {"Cherry", "banana", "Apple"};
  for (int i = 0; i < 3; ++i) tree.AddChild(nullptr);
  EXPECT_TRUE(tree.Selected(tree.GetFirst()->NextSibling));  // matched without regard to case
  EXPECT_EQ(tree.SelectedCount(), 1u);
}

}  // namespace
}  // namespace veltrum::grid
