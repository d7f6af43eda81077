// Check boxes: the change protocol, tristate propagation, radio groups, the next-state
// table, the checked-node iteration and the check image index.
#include "treegrid/TreeGrid.h"
#include "treegrid/extras/StringTree.h"
#include "tests/treegrid/support/CheckFamily.h"
#include "platform/toolkit/CustomImageList.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace veltrum::grid {
namespace {

// A tristate parent with three check-box children.
struct Family {
  Family() {
    parent = testing::AddCheckFamily(tree, children);
    tree.OnChecked = [this](TBaseGridTree*, PGridNode node) { checked.push_back(node); };
  }
  TGridDrawTree tree;
  PGridNode parent;
  PGridNode children[3];
  std::vector<PGridNode> checked;
};

TEST(CheckBoxes, CheckingATristateParentChecksItsChildrenFirst) {
  Family f;
  f.tree.SetCheckState(f.parent, csCheckedNormal);
  for (PGridNode child : f.children) EXPECT_EQ(child->CheckState, csCheckedNormal);
  EXPECT_EQ(f.parent->CheckState, csCheckedNormal);
  ASSERT_EQ(f.checked.size(), 4u);
  EXPECT_EQ(f.checked.back(), f.parent);
  EXPECT_EQ(f.tree.CheckedCount(), 4u);
  EXPECT_EQ(f.tree.UpdateCount(), 0u);
  EXPECT_FALSE(f.tree.TreeStates() & tsCheckPropagation);
}

TEST(CheckBoxes, DisabledChildMakesTheParentMixed) {
  Family f;
  f.tree.SetDisabled(f.children[1], true);
  f.tree.SetCheckState(f.parent, csCheckedNormal);
  EXPECT_EQ(f.children[1]->CheckState, csUncheckedNormal);
  EXPECT_EQ(f.parent->CheckState, csMixedNormal);
}

TEST(CheckBoxes, ChildrenDriveTheirParent) {
  TGridDrawTree tree;
  PGridNode parent = tree.AddChild(nullptr);
  tree.SetCheckType(parent, ctTriStateCheckBox);
  PGridNode a = tree.AddChild(parent);
  PGridNode b = tree.AddChild(parent);
  tree.SetCheckType(a, ctCheckBox);
  tree.SetCheckType(b, ctCheckBox);
  tree.SetCheckState(a, csCheckedNormal);
  EXPECT_EQ(parent->CheckState, csMixedNormal);
  tree.SetCheckState(b, csCheckedNormal);
  EXPECT_EQ(parent->CheckState, csCheckedNormal);
  tree.SetCheckState(a, csUncheckedNormal);
  tree.SetCheckState(b, csUncheckedNormal);
  EXPECT_EQ(parent->CheckState, csUncheckedNormal);
}

TEST(CheckBoxes, RadioGroupsAndRefusals) {
  TGridDrawTree tree;
  PGridNode radios[3];
  for (auto& r : radios) {
    r = tree.AddChild(nullptr);
    tree.SetCheckType(r, ctRadioButton);
  }
  int events = 0;
  tree.OnChecked = [&](TBaseGridTree*, PGridNode) { ++events; };
  tree.SetCheckState(radios[0], csCheckedNormal);
  tree.SetCheckState(radios[2], csCheckedNormal);
  EXPECT_EQ(radios[0]->CheckState, csUncheckedNormal);
  EXPECT_EQ(radios[2]->CheckState, csCheckedNormal);
  EXPECT_EQ(events, 2);
  // Already checked: nothing happens, nothing fires.
  tree.SetCheckState(radios[2], tree.DetermineNextCheckState(ctRadioButton, csCheckedNormal));
  EXPECT_EQ(events, 2);

  tree.OnChecking = [](TBaseGridTree*, PGridNode, TCheckState&, bool& allowed) { allowed = false; };
  tree.SetCheckState(radios[1], csCheckedNormal);
  EXPECT_EQ(radios[1]->CheckState, csUncheckedNormal);
  tree.OnChecking = nullptr;
  tree.SetDisabled(radios[1], true);
  tree.SetCheckState(radios[1], csCheckedNormal);
  EXPECT_EQ(radios[1]->CheckState, csUncheckedNormal);
  tree.SetDisabled(radios[1], false);
  tree.TreeOptions().SetMiscOptions(tree.TreeOptions().MiscOptions() | toReadOnly);
  tree.SetCheckState(radios[1], csCheckedNormal);
  EXPECT_EQ(radios[1]->CheckState, csUncheckedNormal);
}

TEST(CheckBoxes, NextStateTable) {
  TGridDrawTree tree;
  EXPECT_EQ(tree.DetermineNextCheckState(ctTriStateCheckBox, csMixedNormal), csCheckedNormal);
  EXPECT_EQ(tree.DetermineNextCheckState(ctCheckBox, csCheckedNormal), csUncheckedNormal);
  EXPECT_EQ(tree.DetermineNextCheckState(ctButton, csUncheckedPressed), csCheckedPressed);
  EXPECT_EQ(tree.DetermineNextCheckState(ctRadioButton, csCheckedNormal), csCheckedNormal);
  EXPECT_EQ(tree.DetermineNextCheckState(ctNone, csCheckedNormal), csMixedNormal);
}

TEST(CheckBoxes, CheckedIterationAndBulkOperations) {
  Family f;
  EXPECT_EQ(f.tree.CheckedCount(), 0u);
  f.tree.SetCheckState(f.children[0], csCheckedNormal);
  f.tree.SetCheckState(f.children[2], csCheckedNormal);
  std::vector<PGridNode> seen;
  for (PGridNode n : f.tree.CheckedNodes()) seen.push_back(n);
  EXPECT_EQ(seen, (std::vector<PGridNode>{f.children[0], f.children[2]}));
  EXPECT_EQ(f.tree.GetPreviousChecked(nullptr), f.children[2]);
  EXPECT_EQ(f.tree.GetFirstChecked(csMixedNormal), f.parent);
  f.tree.ClearChecked();
  EXPECT_EQ(f.tree.CheckedCount(), 0u);
  EXPECT_EQ(f.parent->CheckState, csUncheckedNormal);
  f.tree.SetCheckStateForAll(csCheckedNormal, false);
  EXPECT_EQ(f.tree.CheckedCount(), 4u);
}

// Selection and check boxes in step: the tree's check images decide whether it applies
// (no state images here). Joining the selection and clearing it go through the check
// protocol (OnChecked fires); a single removal unchecks quietly.
TEST(CheckBoxes, SelectionSyncFollowsTheCheckImages) {
  struct Case {
    const char* name;
    bool checkImages;
    std::function<void(TGridDrawTree&, PGridNode)> act;
    TCheckState state;
    int checkedEvents;
    bool selected;
  };
  const Case cases[] = {
      {"selecting checks", true, [](TGridDrawTree& t, PGridNode n) { t.SetSelected(n, true); }, csCheckedNormal, 1,
       true},
      {"clearing unchecks", true,
       [](TGridDrawTree& t, PGridNode n) {
         t.SetSelected(n, true);
         t.ClearSelection();
       },
       csUncheckedNormal, 2, false},
      {"a removal unchecks quietly", true,
       [](TGridDrawTree& t, PGridNode n) {
         t.SetSelected(n, true);
         t.SetSelected(n, false);
       },
       csUncheckedNormal, 1, false},
      {"checking selects", true, [](TGridDrawTree& t, PGridNode n) { t.SetCheckState(n, csCheckedNormal); },
       csCheckedNormal, 1, true},
      {"no check images, no sync", false, [](TGridDrawTree& t, PGridNode n) { t.SetSelected(n, true); },
       csUncheckedNormal, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGridDrawTree tree;
    toolkit::TCustomImageList images(nullptr, 13, 13);
    if (c.checkImages) tree.SetCustomCheckImages(&images);
    auto& options = tree.TreeOptions();
    options.SetMiscOptions(options.MiscOptions() | toCheckSupport);
    options.SetSelectionOptions(options.SelectionOptions() | toMultiSelect | toSyncCheckboxesWithSelection);
    PGridNode node = tree.AddChild(nullptr);
    tree.SetCheckType(node, ctCheckBox);
    int checkedEvents = 0;
    tree.OnChecked = [&](TBaseGridTree*, PGridNode) { ++checkedEvents; };
    c.act(tree, node);
    EXPECT_EQ(node->CheckState, c.state);
    EXPECT_EQ(checkedEvents, c.checkedEvents);
    EXPECT_EQ(tree.Selected(node), c.selected);
    tree.SetCustomCheckImages(nullptr);
  }
}

TEST(CheckBoxes, ImageIndexTable) {
  TGridDrawTree tree;
  PGridNode node = tree.AddChild(nullptr);
  tree.SetCheckType(node, ctCheckBox);
  EXPECT_EQ(tree.GetCheckImageIndex(node), 9);
  tree.SetDisabled(node, true);
  EXPECT_EQ(tree.GetCheckImageIndex(node), 12);
  tree.SetCheckType(node, ctNone);
  EXPECT_EQ(tree.GetCheckImageIndex(node), -1);
  struct Case {
    TCheckType type;
    TCheckState state;
    bool enabled;
    int index;
  };
  const Case cases[] = {
      {ctRadioButton, csCheckedNormal, true, 5},   {ctRadioButton, csUncheckedPressed, true, 3},
      {ctTriStateCheckBox, csMixedNormal, true, 17}, {ctCheckBox, csCheckedDisabled, true, 16},
      {ctButton, csCheckedNormal, false, 24},      {ctNone, csCheckedNormal, true, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(tree.GetCheckImageIndex(nullptr, c.type, c.state, c.enabled), c.index);
}

TEST(CheckBoxes, InitialisationFollowsTheTristateParent) {
  TGridDrawTree tree;
  tree.OnInitNode = [](TBaseGridTree*, PGridNode parent, PGridNode node, TGridNodeInitStates& states) {
    node->CheckType = ctTriStateCheckBox;
    if (!parent) {
      node->CheckState = csCheckedNormal;
      states |= ivsHasChildren;
    }
  };
  tree.OnInitChildren = [](TBaseGridTree*, PGridNode, std::uint32_t& count) { count = 2; };
  tree.SetRootNodeCount(1);
  PGridNode top = tree.GetFirst();
  PGridNode child = tree.GetFirstChild(top);
  EXPECT_EQ(child->CheckState, csCheckedNormal);
}

TEST(CheckBoxes, StyleDrawnImagesArePaintedInFrontOfTheText) {
  TGridStringTree tree;
  tree.TreeOptions().SetMiscOptions(tree.TreeOptions().MiscOptions() | toCheckSupport);
  tree.resize(220, 100);
  PGridNode plain = tree.AddChild(nullptr);
  PGridNode box = tree.AddChild(nullptr);
  PGridNode radio = tree.AddChild(nullptr);
  tree.SetCheckType(box, ctCheckBox);
  tree.SetCheckState(box, csCheckedNormal);
  tree.SetCheckType(radio, ctRadioButton);
  tree.show();
  ASSERT_NE(tree.CheckImages(), nullptr);
  EXPECT_EQ(tree.CheckImages()->Count(), 25);
  EXPECT_EQ(tree.CheckImageWidth(plain), 0);
  EXPECT_GT(tree.CheckImageWidth(box), 0);
  const QImage image = tree.grab().toImage();
  image.save(QString(VELTRUM_TEST_BINARY_DIR) + "/check-boxes.png");
  // The checked box's row differs from the plain row where the box is drawn.
  const QRect boxRect = tree.GetDisplayRect(box, NoColumn, false);
  const int plainTop = tree.GetDisplayRect(plain, NoColumn, false).top();
  int differing = 0;
  for (int x = 0; x < 40; ++x)
    for (int y = 2; y < boxRect.height() - 2; ++y)
      differing += image.pixel(x, boxRect.top() + y) != image.pixel(x, plainTop + y);
  EXPECT_GT(differing, 10);
  EXPECT_GT(tree.GetDisplayRect(box, NoColumn, true).left(), tree.GetDisplayRect(plain, NoColumn, true).left());
}

// Push buttons (images 21-24) are drawn like the other kinds: every look paints pixels,
// the looks differ from one another, and a button row shows its button.
TEST(CheckBoxes, PushButtonsHaveImagesInEveryLook) {
  TGridStringTree tree;
  tree.TreeOptions().SetMiscOptions(tree.TreeOptions().MiscOptions() | toCheckSupport);
  tree.resize(220, 100);
  PGridNode plain = tree.AddChild(nullptr);
  PGridNode button = tree.AddChild(nullptr);
  tree.SetCheckType(button, ctButton);
  tree.show();
  const toolkit::TCustomImageList& images = *tree.CheckImages();
  auto opaque = [](const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) > 0;
    return count;
  };
  for (int index = 21; index <= 24; ++index)
    EXPECT_GT(opaque(images.GetImage(index)), images.Width() * images.Height() / 2) << "image " << index;
  EXPECT_NE(images.GetImage(21), images.GetImage(22));
  EXPECT_NE(images.GetImage(21), images.GetImage(23));
  EXPECT_NE(images.GetImage(21), images.GetImage(24));
  const QImage shot = tree.grab().toImage();
  const int buttonTop = tree.GetDisplayRect(button, NoColumn, false).top();
  const int plainTop = tree.GetDisplayRect(plain, NoColumn, false).top();
  int differing = 0;
  for (int x = 0; x < 40; ++x)
    for (int y = 2; y < 14; ++y) differing += shot.pixel(x, buttonTop + y) != shot.pixel(x, plainTop + y);
  EXPECT_GT(differing, 20);
}

// With rows that can be resized, the check box's zone is the box alone, also within the
// rows' edges: a press there ticks the box and starts no resizing, while the label beside
// it still reports the edge. Both reading orders.
TEST(CheckBoxes, TheBoxZoneNearARowEdgeIsTheBoxAlone) {
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(mode == bdLeftToRight ? "left to right" : "right to left");
    TGridDrawTree tree;
    tree.TreeOptions().SetAutoOptions(tree.TreeOptions().AutoOptions() & ~toAutoSort);
    tree.TreeOptions().SetMiscOptions(tree.TreeOptions().MiscOptions() | toCheckSupport | toNodeHeightResize);
    TGridTreeColumn* column = tree.Header().Columns().Add();
    column->SetWidth(240);
    column->SetOptions(column->Options() | coFixed);  // rows resize only in fixed columns
    tree.SetBiDiMode(mode);
    tree.OnGetNodeWidth = [](TBaseGridTree*, QPainter*, PGridNode, TColumnIndex, int& width) { width = 60; };
    PGridNode rows[2];
    for (PGridNode& row : rows) row = tree.AddChild(nullptr);
    tree.SetCheckType(rows[0], ctCheckBox);
    tree.SetCheckType(rows[1], ctCheckBox);
    tree.resize(300, 120);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    const QRect second = tree.GetDisplayRect(rows[1], 0, false);
    auto hitAt = [&](int x, int y) {
      THitInfo hit;
      tree.GetHitTestInfoAt(x, y, true, hit);
      return hit.HitPositions;
    };
    auto xOf = [&](THitPositions zone) {
      for (int x = second.left(); x <= second.right(); ++x)
        if (hitAt(x, second.center().y()) & zone) return x;
      ADD_FAILURE() << "no such zone";
      return 0;
    };
    const int box = xOf(hiOnItemCheckbox), label = xOf(hiOnItemLabel);
    struct Case {
      const char* name;
      int x, y;
      THitPositions expected;
    };
    const Case cases[] = {
        {"box, top edge", box, second.top(), hiOnItem | hiOnItemCheckbox},
        {"box, middle", box, second.center().y(), hiOnItem | hiOnItemCheckbox},
        {"box, bottom edge", box, second.bottom(), hiOnItem | hiOnItemCheckbox},
        {"label, top edge", label, second.top(), hiOnItem | hiOnItemLabel | hiUpperSplitter},
        {"label, bottom edge", label, second.bottom(), hiOnItem | hiOnItemLabel | hiLowerSplitter},
    };
    for (const Case& c : cases) EXPECT_EQ(hitAt(c.x, c.y), c.expected) << c.name;

    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, QPoint(box, second.bottom()));
    EXPECT_EQ(rows[1]->CheckState, csCheckedNormal);
    EXPECT_FALSE(tree.TreeStates() & (tsNodeHeightTrackPending | tsNodeHeightTracking));
    EXPECT_EQ(rows[1]->NodeHeight, tree.DefaultNodeHeight());
  }
}

}  // namespace
}  // namespace veltrum::grid
