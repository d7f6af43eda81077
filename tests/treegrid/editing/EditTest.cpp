// In-place editing of a string tree: starting (EditNode, F2, a click after the edit
// delay), committing with Return, cancelling with Escape, leaving the box, Tab and the
// vertical edit mode, and the box's size rules. A screenshot shows the editor.
#include "../stringtree/StringTreeFixture.h"

#include "treegrid/extras/StringEditLink.h"
#include "tests/support/Shots.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace veltrum::grid {
namespace {

using testing::TextTree;

struct EditFixture : TextTree {
  explicit EditFixture(int columns = 0) {
    for (int c = 0; c < columns; ++c) tree.Header().Columns().Add()->SetWidth(90);
    Build("Apple,Banana,Cherry", columns);
    auto& options = tree.TreeOptions();
    options.SetMiscOptions(options.MiscOptions() | toEditable);
    tree.OnEdited = [this](TBaseGridTree*, PGridNode, TColumnIndex) { ++edited; };
    tree.OnEditCancelled = [this](TBaseGridTree*, TColumnIndex) { ++cancelled; };
    tree.resize(300, 200);
    tree.show();
    QApplication::setActiveWindow(&tree);
    tree.setFocus();
  }
  TGTEdit* Editor() {
    auto link = std::dynamic_pointer_cast<TStringEditLink>(tree.EditLink());
    return link ? link->Edit() : nullptr;
  }
  QString TextOf(const char* name) { return tree.Text(nodes.at(name), NoColumn); }
  int edited = 0;
  int cancelled = 0;
};

TEST(InPlaceEdit, ReturnCommitsTheTypedText) {
  EditFixture f;
  ASSERT_TRUE(f.tree.EditNode(f.nodes["Banana"], NoColumn));
  TGTEdit* editor = f.Editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->toPlainText(), "Banana");
  QTest::keyClicks(editor, "Blueberry");  // replaces the selected text
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_FALSE(f.tree.IsEditing());
  EXPECT_EQ(f.TextOf("Banana"), "Blueberry");
  EXPECT_EQ(f.edited, 1);
  EXPECT_EQ(f.tree.EditLink(), nullptr);
}

TEST(InPlaceEdit, EscapeKeepsTheTextAndReportsTheCancel) {
  EditFixture f;
  ASSERT_TRUE(f.tree.EditNode(f.nodes["Apple"], NoColumn));
  QTest::keyClicks(f.Editor(), "Apricot");
  QTest::keyClick(f.Editor(), Qt::Key_Escape);
  EXPECT_FALSE(f.tree.IsEditing());
  EXPECT_EQ(f.TextOf("Apple"), "Apple");
  EXPECT_EQ(f.cancelled, 1);
  EXPECT_EQ(f.edited, 0);
}

TEST(InPlaceEdit, StartsOnlyWhereEditingIsAllowed) {
  EditFixture f;
  auto& options = f.tree.TreeOptions();
  options.SetMiscOptions(options.MiscOptions() | toReadOnly);
  EXPECT_FALSE(f.tree.EditNode(f.nodes["Apple"], NoColumn));
  options.SetMiscOptions(options.MiscOptions() & ~toReadOnly);
  f.tree.OnEditing = [&](TBaseGridTree*, PGridNode node, TColumnIndex, bool& allowed) {
    allowed = node != f.nodes["Cherry"];
  };
  EXPECT_FALSE(f.tree.EditNode(f.nodes["Cherry"], NoColumn));
  EXPECT_FALSE(f.tree.IsEditing());

  f.tree.SetFocusedNode(f.nodes["Apple"]);
  QTest::keyClick(f.tree.viewport(), Qt::Key_F2);
  EXPECT_TRUE(f.tree.IsEditing());
}

TEST(InPlaceEdit, LeavingTheBoxKeepsTheTextOnlyWithAutoAccept) {
  for (bool accept : {true, false}) {
    SCOPED_TRACE(accept);
    EditFixture f;
    const TGTStringOptions options = f.tree.StringOptions();
    f.tree.SetStringOptions(accept ? options | toAutoAcceptEditChange : options & ~toAutoAcceptEditChange);
    ASSERT_TRUE(f.tree.EditNode(f.nodes["Cherry"], NoColumn));
    QTest::keyClicks(f.Editor(), "Cranberry");
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(f.Editor(), &out);
    EXPECT_FALSE(f.tree.IsEditing());
    EXPECT_EQ(f.TextOf("Cherry"), accept ? "Cranberry" : "Cherry");
  }
}

TEST(InPlaceEdit, VerticalEditMovesOnAndTabStopsAtTheEnd) {
  EditFixture f;
  f.tree.TreeOptions().EditOptions = toVerticalEdit;
  ASSERT_TRUE(f.tree.EditNode(f.nodes["Apple"], NoColumn));
  QTest::keyClick(f.Editor(), Qt::Key_Return);
  EXPECT_TRUE(f.tree.IsEditing());
  EXPECT_EQ(f.tree.FocusedNode(), f.nodes["Banana"]);

  f.tree.EndEditNode();
  ASSERT_TRUE(f.tree.EditNode(f.nodes["Cherry"], NoColumn));
  QTest::keyClick(f.Editor(), Qt::Key_Tab);  // the last node: no next edit
  EXPECT_FALSE(f.tree.IsEditing());
}

// Return ends the edit and goes on by the column's edit options: down to the next node
// (into another column when one is named), or right to the next editable column.
TEST(InPlaceEdit, ReturnGoesOnByTheEditOptions) {
  struct Case {
    const char* name;
    TGTEditOptions options;
    int nextColumn;
    const char* node;
    TColumnIndex column;
  };
  const Case cases[] = {
      {"down", toVerticalEdit, -1, "Banana", 0},
      {"down into the named column", toVerticalEdit, 2, "Banana", 2},
      {"right", toHorizontalEdit, -1, "Apple", 1},
      {"right to the named column", toHorizontalEdit, 2, "Apple", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditFixture f(3);
    f.tree.Header().Columns()[0].SetEditOptions(c.options);
    f.tree.Header().Columns()[0].SetEditNextColumn(c.nextColumn);
    f.tree.SetFocusedColumn(0);
    ASSERT_TRUE(f.tree.EditNode(f.nodes["Apple"], 0));
    QTest::keyClick(f.Editor(), Qt::Key_Return);
    EXPECT_EQ(f.edited, 1);
    EXPECT_TRUE(f.tree.IsEditing());
    EXPECT_EQ(f.tree.FocusedNode(), f.nodes[c.node]);
    EXPECT_EQ(f.tree.FocusedColumn(), c.column);
    EXPECT_EQ(f.tree.EditColumn(), c.column);
  }
}

TEST(InPlaceEdit, AClickOnTheFocusedLabelEditsAfterTheDelay) {
  EditFixture f;
  f.tree.EditDelay = 10;
  f.tree.SetFocusedNode(f.nodes["Banana"]);
  f.tree.SetSelected(f.nodes["Banana"], true);
  const QPoint label = f.tree.GetDisplayRect(f.nodes["Banana"], NoColumn, true).center();
  QTest::mouseClick(f.tree.viewport(), Qt::LeftButton, {}, label);
  EXPECT_TRUE(QTest::qWaitFor([&] { return f.tree.IsEditing(); }, 5000));
  EXPECT_EQ(f.Editor()->toPlainText(), "Banana");

  QApplication::processEvents();
  QTest::keyClicks(f.Editor(), "Blackberry jam");
  veltrum::testing::SaveTestShot(f.tree.grab().toImage(), QStringLiteral("in-place-editor.png"));
}

TEST(InPlaceEdit, MovingTheFocusSortingOrADoubleClickEndsTheEditKeepingTheText) {
  EditFixture f;
  ASSERT_TRUE(f.tree.EditNode(f.nodes["Apple"], NoColumn));
  QTest::keyClicks(f.Editor(), "Avocado");
  f.tree.SetFocusedNode(f.nodes["Cherry"]);
  EXPECT_FALSE(f.tree.IsEditing());
  EXPECT_EQ(f.TextOf("Apple"), "Avocado");

  ASSERT_TRUE(f.tree.EditNode(f.nodes["Banana"], NoColumn));
  QTest::keyClicks(f.Editor(), "Blueberry");
  f.tree.SortTree(NoColumn, sdAscending);
  EXPECT_FALSE(f.tree.IsEditing());
  EXPECT_EQ(f.TextOf("Banana"), "Blueberry");

  ASSERT_TRUE(f.tree.EditNode(f.nodes["Cherry"], NoColumn));
  QTest::keyClicks(f.Editor(), "Cranberry");
  const QPointF elsewhere = f.tree.GetDisplayRect(f.nodes["Apple"], NoColumn, true).center();
  QMouseEvent doubleClick(QEvent::MouseButtonDblClick, elsewhere, f.tree.viewport()->mapToGlobal(elsewhere),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(f.tree.viewport(), &doubleClick);
  EXPECT_FALSE(f.tree.IsEditing());
  EXPECT_EQ(f.TextOf("Cherry"), "Cranberry");
}

// The box follows its cell when a column before it changes its width.
TEST(InPlaceEdit, TheBoxFollowsItsColumn) {
  EditFixture f;
  TGridTreeColumns& columns = f.tree.Header().Columns();
  for (int c = 0; c < 2; ++c) columns.Add()->SetWidth(100);
  f.tree.Header().SetOptions(f.tree.Header().Options() | hoVisible);
  ASSERT_TRUE(f.tree.EditNode(f.nodes["Apple"], 1));
  const int left = f.Editor()->geometry().left();
  columns[0].SetWidth(150);
  EXPECT_EQ(f.Editor()->geometry().left(), left + 50);
}

TEST(InPlaceEdit, TheBoxIsAtLeast30WideAndStaysInsideTheTree) {
  EditFixture f;
  ASSERT_TRUE(f.tree.EditNode(f.nodes["Apple"], NoColumn));
  auto link = std::dynamic_pointer_cast<TStringEditLink>(f.tree.EditLink());
  link->SetBounds(QRect(10, 5, 12, 20));
  EXPECT_EQ(link->GetBounds().width(), 30);
  link->SetBounds(QRect(250, 5, 200, 20));
  EXPECT_EQ(link->GetBounds().right(), f.tree.ClientWidth() - 1);
  link->SetBounds(QRect(-5, 5, 50, 20));
  EXPECT_EQ(link->GetBounds().left(), 0);
}

// The box lays its text out where the cell shows it: inside the client area by the text
// margin less D (2 for a single line, 0 for several, one more with themes) and D above and
// below; in a grid cell clear of what comes before the text; a single line level with the
// cell's text; never more than a pixel past the top or left. A themed tree's box has the
// style's frame, any other a plain line.
TEST(InPlaceEdit, TheTextIsLaidOutWhereTheCellShowsIt) {
  struct Case {
    const char* name;
    bool themes, multiline, grid, showRoot;
    bool boxAtTheText;    // the box set level with the cell's text: nothing to move down
    TColumnIndex column;  // of two columns; NoColumn: a tree without columns
    TBiDiMode reading;
    TAlignment alignment;
    int left, right;  // the insets from the client area's left and right edges
    int D;
  };
  // Defaults: text margin 4, margin 4, images margin 2, indent 18, buttons 9 wide. In a
  // grid cell without root buttons the toggle button starts at 4 + 2 - 2 - 4 - 9 + 1 =
  // -8: the text keeps 8 - 2 = 6 clear; in another column text offset 9 - margin 4 + 1.
  const Case cases[] = {
      {"a single line", false, false, false, true, false, NoColumn, bdLeftToRight, taLeftJustify, 2, 2, 2},
      {"level with the text", false, false, false, true, true, NoColumn, bdLeftToRight, taLeftJustify, 2, 2, 2},
      {"several lines", false, true, false, true, false, NoColumn, bdLeftToRight, taLeftJustify, 4, 4, 0},
      {"themes", true, false, false, true, false, NoColumn, bdLeftToRight, taLeftJustify, 1, 1, 3},
      {"grid, main column", false, false, true, false, false, NoColumn, bdLeftToRight, taLeftJustify, 2 + 6, 2, 2},
      {"grid, root buttons", false, false, true, true, false, NoColumn, bdLeftToRight, taLeftJustify, 2, 2, 2},
      {"grid, another column", false, false, true, false, false, 1, bdLeftToRight, taLeftJustify, 2 + 6, 2, 2},
      {"grid, right to left", false, false, true, false, false, NoColumn, bdRightToLeft, taLeftJustify, 2, 2 + 6, 2},
      {"grid, right aligned", false, false, true, false, false, NoColumn, bdLeftToRight, taRightJustify, 2, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditFixture f(c.column == NoColumn ? 0 : 2);
    if (c.column != NoColumn) f.tree.Header().SetOptions(f.tree.Header().Options() | hoVisible);
    auto& options = f.tree.TreeOptions();
    TGTPaintOptions paint = options.PaintOptions() & ~(toThemeAware | toShowRoot);
    options.SetPaintOptions(paint | (c.themes ? toThemeAware : 0) | (c.showRoot ? toShowRoot : 0));
    if (c.grid) options.SetMiscOptions(options.MiscOptions() | toGridExtensions);
    f.tree.SetBiDiMode(c.reading);
    f.tree.SetAlignment(c.alignment);
    PGridNode node = f.nodes["Banana"];
    if (c.multiline) f.tree.SetMultiline(node, true);
    ASSERT_EQ(static_cast<bool>(f.tree.TreeStates() & tsUseThemes), c.themes);
    ASSERT_TRUE(f.tree.EditNode(node, c.column));
    TGTEdit* editor = f.Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->frameShape(), c.themes ? QFrame::StyledPanel : QFrame::Box);
    QFont font;
    QRect text;
    QString shown;
    f.tree.GetTextInfo(node, c.column, font, text, shown);
    if (c.boxAtTheText) {
      QRect bounds = editor->geometry();
      bounds.moveTop(text.top());
      std::dynamic_pointer_cast<TStringEditLink>(f.tree.EditLink())->SetBounds(bounds);
    }
    const int down = c.multiline ? 0 : std::max(0, text.top() - editor->geometry().top());
    const QRect client = editor->contentsRect();
    const QRect expected(QPoint(c.left, std::max(-1, down - c.D)),
                         QPoint(client.width() - 1 - c.right, client.height() - 1 + c.D + down));
    EXPECT_EQ(editor->viewport()->geometry(), expected.translated(client.topLeft())) << "the text's area";
    if (c.boxAtTheText) {
      ASSERT_EQ(expected.top(), -1) << "two above, held at one";
      const QImage box = editor->grab().toImage();
      EXPECT_EQ(box.pixelColor(box.width() / 2, 0), editor->palette().color(QPalette::WindowText))
          << "the frame shows over the text's area";
    }
  }
}

TEST(InPlaceEdit, AnEditBoxNeedsALink) {
  try {
    TGTEdit edit(nullptr, nullptr);
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Paramter Link must not be nil.");
  }
}

// Scrolling carries the open box with its row however the rows reach the screen: moved
// pixels (also beside fixed columns, which only the rows' part moves under), a background
// picture painted afresh, or a jump of a page or more.
TEST(InPlaceEdit, TheBoxMovesWithItsRowWhenTheTreeScrolls) {
  struct Case {
    const char* name;
    bool picture;
    bool fixedColumn;  // three columns, the first fixed, scrolled sideways too
    int rows;          // how far the rows move up
  };
  for (const Case& c : {Case{"moved pixels", false, false, 2}, Case{"beside a fixed column", false, true, 2},
                        Case{"background picture", true, false, 2}, Case{"a page or more", false, false, 30}}) {
    SCOPED_TRACE(c.name);
    TextTree t;
    std::string layout;
    for (int row = 0; row < 60; ++row) layout += "Row" + std::to_string(row) + ",";
    t.Build(layout, c.fixedColumn ? 3 : 0);
    auto& options = t.tree.TreeOptions();
    options.SetMiscOptions(options.MiscOptions() | toEditable);
    if (c.picture) {
      QImage picture(32, 32, QImage::Format_RGB32);
      picture.fill(Qt::yellow);
      t.tree.SetBackground(picture);
      options.SetPaintOptions(options.PaintOptions() | toShowBackground);
    }
    if (c.fixedColumn) {
      for (int column = 0; column < 3; ++column) t.tree.Header().Columns().Add()->SetWidth(150);
      t.tree.Header().Columns().Items(0).SetOptions(t.tree.Header().Columns().Items(0).Options() | coFixed);
      t.tree.Header().SetOptions(t.tree.Header().Options() | hoVisible);
    }
    t.tree.resize(300, 200);
    t.tree.show();
    ASSERT_TRUE(t.tree.EditNode(t.nodes["Row5"], c.fixedColumn ? 0 : NoColumn));
    QWidget* box = t.tree.findChild<TGTEdit*>();
    ASSERT_NE(box, nullptr);
    const int top = box->y();
    const int delta = c.rows * static_cast<int>(t.tree.NodeHeight(t.nodes["Row5"]));
    t.tree.SetOffsetXY(QPoint(t.tree.OffsetX() - (c.fixedColumn ? 40 : 0), t.tree.OffsetY() - delta));
    EXPECT_EQ(box->y(), top - delta);
  }
}

}  // namespace
}  // namespace veltrum::grid
