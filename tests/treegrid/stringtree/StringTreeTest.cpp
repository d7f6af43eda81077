// The string tree: cell texts, paths, CSV files, caption chunks in the node stream
// (also from corrupt bytes), incremental-search matching and the painted text.
#include "StringTreeFixture.h"
#include "treegrid/GridTreeError.h"
#include "tests/support/FileContents.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"

#include <sys/stat.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>

namespace veltrum::grid {
namespace {

using testing::TextTree;

TEST(StringTree, TextEventsAndDefaultText) {
  TGridStringTree tree;
  PGridNode node = tree.AddChild(nullptr);
  EXPECT_EQ(tree.Text(node, NoColumn), "Node");
  tree.SetDefaultText("Item");
  EXPECT_EQ(tree.Text(node, 0), "Item");

  bool getTextCalled = false;
  tree.OnGetText = [&](TCustomGridStringTree*, PGridNode, TColumnIndex, TGSTTextType, QString& text) {
    getTextCalled = true;
    text = "from OnGetText";
  };
  EXPECT_EQ(tree.Text(node, 0), "from OnGetText");
  getTextCalled = false;
  tree.OnGetCellText = [](TCustomGridStringTree*, TGSTGetCellTextEventArgs& e) { e.CellText = "cell"; };
  EXPECT_EQ(tree.Text(node, 0), "cell");
  EXPECT_FALSE(getTextCalled);
}

TEST(StringTree, PathAndSetText) {
  TextTree t;
  t.Build("A(B(C))");
  EXPECT_EQ(t.tree.Path(t.nodes["C"], NoColumn, "\\"), "A\\B\\C\\");
  EXPECT_EQ(t.tree.Path(t.nodes["A"], NoColumn, "\\"), "A\\");
  EXPECT_EQ(t.tree.Path(nullptr, NoColumn, "/"), "/");
  t.tree.SetText(t.nodes["B"], NoColumn, "Bee");
  EXPECT_EQ(t.tree.Path(t.nodes["C"], NoColumn, "/"), "A/Bee/C/");
}

TEST(StringTree, CsvFileQuotesEveryValue) {
  TextTree t;
  for (const char* caption : {"Name", "Say \"hi\""}) t.tree.Header().Columns().Add()->SetText(caption);
  t.Build("A(A1),B", 2);
  t.texts[{t.nodes["B"], 1}] = "";
  t.texts[{t.nodes["A"], 1}] = "x\"y";
  const QString path = QString(VELTRUM_TEST_BINARY_DIR) + "/string-tree.csv";
  EXPECT_FALSE(t.tree.SaveToCSVFile("", true));
  ASSERT_TRUE(t.tree.SaveToCSVFile(path, true));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "\"Name\",\"Say \"\"hi\"\"\"\r\n\"A\",\"x\"\"y\"\r\n\"B\",\" \"\r\n");
}

// The CSV file is replaced whole or not at all: a write that fails half-way and a file
// marked read-only both leave the last good file as it was.
TEST(StringTree, ACsvFileThatCannotBeWrittenWholeKeepsTheOldOne) {
  TextTree t;
  t.tree.Header().Columns().Add()->SetText("Name");
  for (int i = 0; i < 1000; ++i) t.texts[{t.tree.AddChild(nullptr), 0}] = "a row long enough to pass the limit";
  struct Case {
    const char* name;
    mode_t mode;
    std::uint64_t sizeLimit;
  };
  const Case cases[] = {{"the write fails half-way", 0644, 4096}, {"the file is read-only", 0444, 0}};
  veltrum::testing::TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = folder / (std::string(c.name) + ".csv");
    veltrum::testing::WriteFile(file, "the last good file");
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    {
      std::optional<veltrum::testing::FileSizeLimit> limit;
      if (c.sizeLimit) {
        ASSERT_TRUE(limit.emplace(c.sizeLimit).Holds());
      }
      EXPECT_FALSE(t.tree.SaveToCSVFile(QString::fromStdString(file), true));
    }
    EXPECT_EQ(veltrum::testing::ReadFile(file), "the last good file");
  }
}

QByteArray Saved(TBaseGridTree& tree) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  tree.SaveToStream(buffer);
  return buffer.data();
}

TEST(StringTree, CaptionsTravelInTheNodeStream) {
  TextTree source;
  source.Build("Alpha(Beta),Gamma");
  const QByteArray bytes = Saved(source.tree);
  // Alpha's node chunk: base 19 + Beta's chunk (8 + 19 + 8 + 2 * 4) + caption 8 + 2 * 5.
  EXPECT_EQ(bytes.size(), 16 + (8 + 8 + 19 + (8 + 8 + 19 + 8 + 8) + 8 + 10) + (8 + 8 + 19 + 8 + 10));

  TextTree target;
  QBuffer in;
  in.setData(bytes);
  in.open(QIODevice::ReadOnly);
  target.tree.LoadFromStream(in);
  PGridNode alpha = target.tree.GetFirstNoInit();
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(target.tree.Text(alpha, NoColumn), "Alpha");
  EXPECT_EQ(target.tree.Text(alpha->FirstChild, NoColumn), "Beta");
  EXPECT_EQ(target.tree.Text(alpha->NextSibling, NoColumn), "Gamma");

  source.tree.SetStringOptions(0);
  EXPECT_EQ(Saved(source.tree).size(), 16 + 2 * (8 + 8 + 19) + (8 + 8 + 19));
}

// The main column's text width is measured once and kept in the node until something
// may have changed it: a repaint of the row, new children, a new font or main column.
TEST(StringTree, MainColumnWidthsAreKeptUntilTheyMayHaveChanged) {
  TextTree t;
  for (int c = 0; c < 2; ++c) t.tree.Header().Columns().Add();
  t.tree.Header().SetMainColumn(0);
  t.Build("A(B)", 2);
  const PGridNode a = t.nodes["A"];
  int measured = 0;
  t.tree.OnMeasureTextWidth = [&](TCustomGridStringTree*, QPainter*, PGridNode, TColumnIndex, const QString&,
                                  int&) { ++measured; };
  struct Case {
    const char* name;
    std::function<void()> change;
    int measures;
  };
  const Case cases[] = {
      {"nothing", [] {}, 0},
      {"a repaint", [&] { t.tree.InvalidateNode(a); }, 1},
      {"new children", [&] { t.tree.SetChildCount(a, 3); }, 1},
      {"initialised again", [&] { t.tree.ReinitNode(a, false); }, 1},
      {"a new font", [&] { t.tree.setFont(QFont(t.tree.font().family(), 30)); }, 1},
      {"a new main column", [&] { t.tree.Header().SetMainColumn(1); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TColumnIndex main = t.tree.Header().MainColumn();
    t.tree.DoGetNodeWidth(a, main, nullptr);
    measured = 0;
    c.change();
    const int width = t.tree.DoGetNodeWidth(a, t.tree.Header().MainColumn(), nullptr);
    EXPECT_EQ(measured, c.measures);
    EXPECT_EQ(width, t.tree.CellTextWidth(nullptr, a, t.tree.Header().MainColumn(),
                                          t.tree.Text(a, t.tree.Header().MainColumn())));
  }
}

// Options assigned from one string tree to another bring the string and edit options.
TEST(StringTree, AssignedOptionsCarryTheStringAndEditOptions) {
  TGridStringTree source, target;
  source.SetStringOptions(toShowStaticText);
  source.TreeOptions().EditOptions = toVerticalEdit;
  source.TreeOptions().SetMiscOptions(toEditable);
  target.SetTreeOptions(source.TreeOptions());
  EXPECT_EQ(target.StringOptions(), toShowStaticText);
  EXPECT_EQ(target.TreeOptions().EditOptions, toVerticalEdit);
  EXPECT_EQ(target.TreeOptions().MiscOptions(), toEditable);
}

TEST(StringTree, CorruptCaptionChunksAreContained) {
  TextTree source;
  source.Build("Alpha(Beta,Delta),Gamma");
  const QByteArray golden = Saved(source.tree);
  std::mt19937 random(154);
  TextTree target;
  for (int round = 0; round < 5000; ++round) {
    QByteArray bytes = golden;
    for (int e = 0; e < 3; ++e) bytes[static_cast<int>(random() % bytes.size())] = static_cast<char>(random());
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    try {
      target.tree.LoadFromStream(in);
    } catch (const EGridTreeError&) {
    }
    ASSERT_EQ(target.tree.CheckInvariants(), "") << bytes.toHex().toStdString();
  }
}

TEST(StringTree, IncrementalSearchMatchesTextStartWithoutCase) {
  TextTree t;
  t.Build("Apple,banana");
  EXPECT_EQ(t.tree.DoIncrementalSearch(t.nodes["Apple"], "ap"), 0);
  EXPECT_EQ(t.tree.DoIncrementalSearch(t.nodes["banana"], "BAN"), 0);
  EXPECT_EQ(t.tree.DoIncrementalSearch(t.nodes["banana"], "an"), 1);
}

TEST(StringTree, PaintsItsTexts) {
  TextTree t;
  t.Build("Hello,World");
  t.tree.resize(200, 80);
  t.tree.show();
  const QImage image = t.tree.grab().toImage();
  int dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 20; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 100;
  EXPECT_GT(dark, 20);  // glyphs were drawn
  image.save(QString(VELTRUM_TEST_BINARY_DIR) + "/string-tree.png");
}

}  // namespace
}  // namespace veltrum::grid

namespace veltrum::grid {
namespace {

// Types into the tree and answers the focused node's text.
struct Search {
  Search() {
    t.Build("apple,banana,avocado,aardvark,cherry,bb");
    t.tree.SetIncrementalSearch(TBaseGridTree::isAll);
    t.tree.OnSearchBeep = [this] { ++beeps; };
  }
  QString Type(const QString& text) {
    for (QChar c : text) t.tree.HandleIncrementalSearch(c.unicode());
    return t.tree.FocusedNode() ? t.tree.Text(t.tree.FocusedNode(), NoColumn) : QString("nil");
  }
  testing::TextTree t;
  int beeps = 0;
};

TEST(IncrementalSearch, PrefixesCyclesBackspaceAndMisses) {
  Search s;
  EXPECT_EQ(s.Type("a"), "apple");
  EXPECT_EQ(s.Type("v"), "avocado");  // "av" moves on
  s.t.tree.EndIncrementalSearch();    // what the timeout does
  EXPECT_EQ(s.Type("a"), "aardvark");  // a new search starts after the focused node
  EXPECT_EQ(s.Type("a"), "aardvark");  // "aa" is a real prefix: no cycling
  s.t.tree.EndIncrementalSearch();
  s.t.tree.SetFocusedNode(nullptr);
  EXPECT_EQ(s.Type("b"), "banana");
  EXPECT_EQ(s.Type("b"), "bb");  // the same letter again moves to the next node with it
  s.t.tree.EndIncrementalSearch();
  EXPECT_EQ(s.Type("c"), "cherry");
  EXPECT_EQ(s.Type("x"), "cherry");  // no match: beep, nothing changes
  EXPECT_EQ(s.beeps, 1);
  EXPECT_EQ(s.t.tree.SearchBuffer(), "c");
  EXPECT_EQ(s.t.tree.SelectedCount(), 1u);
  s.t.tree.HandleIncrementalSearch(8);  // Backspace searches the shorter text backwards
  EXPECT_EQ(s.t.tree.SearchBuffer(), "");
}

TEST(IncrementalSearch, CyclingThroughOneLetterAndOffMeansNothing) {
  Search s;
  EXPECT_EQ(s.Type("c"), "cherry");
  EXPECT_EQ(s.Type("c"), "cherry");  // the only node: the walk wraps and ends
  s.t.tree.EndIncrementalSearch();
  s.t.tree.SetIncrementalSearch(TBaseGridTree::isNone);
  s.t.tree.SetFocusedNode(nullptr);
  EXPECT_EQ(s.Type("b"), "nil");
  // A comparer that never matches still ends.
  s.t.tree.SetIncrementalSearch(TBaseGridTree::isVisibleOnly);
  s.t.tree.OnIncrementalSearch = [](TBaseGridTree*, PGridNode, const QString&, int& result) { result = 1; };
  EXPECT_EQ(s.Type("z"), "nil");
  EXPECT_EQ(s.beeps, 1);
}

// Whatever ends a search half-way forgets the letters typed so far: the next letter
// starts a search of its own.
TEST(IncrementalSearch, EveryInterruptionForgetsTheTypedLetters) {
  const std::pair<const char*, std::function<void(TGridStringTree&)>> interruptions[] = {
      {"focus loss",
       [](TGridStringTree& tree) {
         QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
         QCoreApplication::sendEvent(&tree, &out);
       }},
      {"cancelled mode", [](TGridStringTree& tree) { tree.CancelMode(); }},
      {"node-height tracking",
       [](TGridStringTree& tree) {
         tree.DoStateChange(tsNodeHeightTrackPending);
         QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::LeftButton, {});
         QCoreApplication::sendEvent(tree.viewport(), &move);
         tree.DoStateChange(0, tsNodeHeightTracking);
       }},
      {"synchronous mode",
       [](TGridStringTree& tree) {
         tree.BeginSynch();
         tree.EndSynch();
       }},
  };
  for (const auto& [name, interrupt] : interruptions) {
    SCOPED_TRACE(name);
    Search s;
    EXPECT_EQ(s.Type("a"), "apple");
    interrupt(s.t.tree);
    EXPECT_EQ(s.t.tree.SearchBuffer().toStdString(), "");
    EXPECT_EQ(s.Type("b").toStdString(), "banana") << "a search for \"b\", not \"ab\"";
  }
}

// Backspace typed during a search takes the last letter off and searches backwards.
TEST(IncrementalSearch, BackspaceKeyShortensTheSearch) {
  Search s;
  s.t.tree.SetFocusedNode(s.t.nodes["banana"]);
  QTest::keyClicks(&s.t.tree, "av");
  EXPECT_EQ(s.t.tree.Text(s.t.tree.FocusedNode(), NoColumn), "avocado");
  QTest::keyClick(&s.t.tree, Qt::Key_Backspace);
  EXPECT_EQ(s.t.tree.SearchBuffer().toStdString(), "a");
  EXPECT_EQ(s.t.tree.Text(s.t.tree.FocusedNode(), NoColumn).toStdString(), "apple")
      << "the shorter text, searched backwards";
  EXPECT_FALSE(s.t.tree.TreeStates() & tsIncrementalSearchPending);
}

}  // namespace
}  // namespace veltrum::grid
