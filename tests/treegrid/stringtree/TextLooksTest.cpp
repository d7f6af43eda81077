// The colour and font the string tree draws each cell's text in: selected cells only
// where the selection is painted, the hot node underlined in the hot colour, the drop
// target, a disabled tree and the tree's own font colour.
#include "treegrid/TreeGrid.h"
#include "treegrid/extras/StringTree.h"

#include <QApplication>
#include <QPainter>

#include <gtest/gtest.h>

#include <map>

namespace veltrum::grid {
namespace {

class LooksTree : public TGridStringTree {
 public:
  LooksTree() {
    TreeOptions().SetAutoOptions(TreeOptions().AutoOptions() & ~toAutoSort);
    Header().SetOptions(Header().Options() | hoVisible);
    for (int i = 0; i < 2; ++i) Header().Columns().Add()->SetWidth(90);
    OnGetText = [](TCustomGridStringTree*, PGridNode, TColumnIndex column, TGSTTextType, QString& text) {
      text = QString("Cell %1").arg(column);
    };
    Row = AddChild(nullptr);
    AddChild(nullptr);
    resize(220, 100);
  }
  using TBaseGridTree::FDropTargetNode;
  PGridNode Row;
};

struct Look {
  QColor Colour;
  bool Underline = false;
  bool operator==(const Look&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Look& look) {
  return out << look.Colour.name().toStdString() << (look.Underline ? " underlined" : "");
}

// Paints the tree and answers how the text of each column of the first row was drawn.
std::map<TColumnIndex, Look> LooksOfRow(LooksTree& tree) {
  std::map<TColumnIndex, Look> looks;
  tree.OnDrawText = [&](TCustomGridStringTree*, QPainter& canvas, PGridNode node, TColumnIndex column,
                        const QString&, const QRect&, bool&) {
    if (node == tree.Row) looks[column] = {canvas.pen().color(), canvas.font().underline()};
  };
  tree.grab();
  tree.OnDrawText = nullptr;
  return looks;
}

TEST(StringTreeLooks, TextColoursFollowTheCellsState) {
  constexpr TColor Green = 0x00C000, Red = 0x0000FF;
  struct Case {
    const char* Name;
    std::function<void(LooksTree&)> Arrange;
    bool Focused;
    TColor Column0, Column1;
    bool Underline = false;
  };
  const Case cases[] = {
      {"selected, focused column only", [](LooksTree& t) { t.SetSelected(t.Row, true); }, true,
       toolkit::clHighlightText, toolkit::clWindowText},
      {"selected, full row",
       [](LooksTree& t) {
         t.TreeOptions().SetSelectionOptions(t.TreeOptions().SelectionOptions() | toFullRowSelect);
         t.SetSelected(t.Row, true);
       },
       true, toolkit::clHighlightText, toolkit::clHighlightText},
      {"selected, tree without focus", [](LooksTree& t) { t.SetSelected(t.Row, true); }, false,
       toolkit::SystemColorValue(toolkit::SystemColor::InactiveCaptionText), toolkit::clWindowText},
      {"hot node",
       [=](LooksTree& t) {
         t.TreeOptions().SetPaintOptions(t.TreeOptions().PaintOptions() | toHotTrack);
         t.Colors().SetColor(HotColorIndex, Red);
         t.SetHotNode(t.Row);
       },
       true, Red, Red, true},
      {"the tree's font colour", [=](LooksTree& t) { t.SetFontColor(Green); }, true, Green, Green},
      {"drop target beside the node",
       [](LooksTree& t) {
         t.FDropTargetNode = t.Row;
         t.SetLastDropMode(dmAbove);
       },
       true, toolkit::clWindowText, toolkit::clWindowText},
      {"drop target on the node",
       [](LooksTree& t) {
         t.FDropTargetNode = t.Row;
         t.SetLastDropMode(dmOnNode);
       },
       true, toolkit::clHighlightText, toolkit::clWindowText},
      {"disabled tree", [](LooksTree& t) { t.setEnabled(false); }, false, toolkit::clBtnShadow,
       toolkit::clBtnShadow},
  };
  for (const Case& c : cases) {
    LooksTree tree;
    tree.SetFocusedNodeAndColumn(tree.Row, 0);
    c.Arrange(tree);
    tree.show();
    if (c.Focused) {
      QApplication::setActiveWindow(&tree);
      tree.setFocus();
    }
    ASSERT_EQ(tree.hasFocus(), c.Focused) << c.Name;
    const QPalette& palette = tree.palette();
    const std::map<TColumnIndex, Look> expected{{0, {toolkit::ToQColor(c.Column0, &palette), c.Underline}},
                                                {1, {toolkit::ToQColor(c.Column1, &palette), c.Underline}}};
    EXPECT_EQ(LooksOfRow(tree), expected) << c.Name;
  }
}

// The static text beside a full-row selection takes the selection's text colour only
// while the tree has the focus; otherwise it keeps the node colour.
TEST(StringTreeLooks, StaticTextOnAFullRowSelection) {
  for (const bool focused : {true, false}) {
    LooksTree tree;
    tree.SetStringOptions(tree.StringOptions() | toShowStaticText);
    tree.TreeOptions().SetSelectionOptions(tree.TreeOptions().SelectionOptions() | toFullRowSelect);
    tree.SetSelected(tree.Row, true);
    std::map<TColumnIndex, QColor> staticColours;
    tree.OnPaintText = [&](TCustomGridStringTree*, QPainter& canvas, PGridNode node, TColumnIndex column,
                           TGSTTextType type) {
      if (node == tree.Row && type == ttStatic) staticColours[column] = canvas.pen().color();
    };
    tree.show();
    if (focused) {
      QApplication::setActiveWindow(&tree);
      tree.setFocus();
    }
    staticColours.clear();
    tree.grab();
    const QColor expected =
        toolkit::ToQColor(focused ? toolkit::clHighlightText : toolkit::clWindowText, &tree.palette());
    EXPECT_EQ(staticColours, (std::map<TColumnIndex, QColor>{{0, expected}, {1, expected}})) << focused;
  }
}

}  // namespace
}  // namespace veltrum::grid
