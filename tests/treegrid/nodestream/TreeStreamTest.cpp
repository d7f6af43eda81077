// The tree stream: golden layouts, round trips with user data, older versions, the
// selection rule, copying inside one tree and moving to another.
#include "StreamFixture.h"
#include "treegrid/GridTreeError.h"

#include <gtest/gtest.h>

namespace veltrum::grid {
namespace {

using testing::kStreamHeader;
using testing::LoadBytes;
using testing::NamedTree;
using testing::SavedBytes;
using testing::WireIntData;

std::uint32_t At(const QByteArray& bytes, int offset) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[offset + i]);
  return v;
}

TEST(TreeStream, GoldenLayouts) {
  TGridDrawTree empty;
  QByteArray bytes = SavedBytes(empty);
  EXPECT_EQ(bytes, kStreamHeader + QByteArray::fromHex("00000000"));
  LoadBytes(empty, bytes);
  EXPECT_TRUE(empty.IsEmpty());

  TGridDrawTree leaf;
  PGridNode node = leaf.AddChild(nullptr);
  leaf.SetNodeHeight(node, 20);
  bytes = SavedBytes(leaf);
  ASSERT_EQ(bytes.size(), 16 + 8 + 27);
  EXPECT_EQ(At(bytes, 12), 1u);                    // count
  EXPECT_EQ(At(bytes, 16), 1u);                    // node chunk
  EXPECT_EQ(At(bytes, 20), 27u);
  EXPECT_EQ(At(bytes, 24), 2u);                    // base chunk
  EXPECT_EQ(At(bytes, 28), 19u);
  EXPECT_EQ(At(bytes, 32), 0u);                    // ChildCount
  EXPECT_EQ(At(bytes, 36), 20u);                   // NodeHeight
  EXPECT_EQ(At(bytes, 40), node->States & ~vsOnFreeNodeCallRequired);
  EXPECT_EQ(static_cast<unsigned char>(bytes[44]), 50);  // Align
  EXPECT_EQ(At(bytes, 47), 0u);                    // reserved

  TGridDrawTree family;
  NamedTree names(family);
  names.Build("A(A1,A2)");
  bytes = SavedBytes(family, names["A"]);
  EXPECT_EQ(At(bytes, 12), 1u);
  EXPECT_EQ(At(bytes, 28), 19u + 2 * (8 + 27));
  EXPECT_EQ(At(bytes, 20), 8u + 19 + 2 * (8 + 27));
}

TEST(TreeStream, RoundTripKeepsStructureStatesAndUserData) {
  TGridDrawTree source;
  NamedTree names(source);
  names.Build("A(A1(X,Y),A2),B,C(C1)");
  source.SetExpanded(names["C"], false);
  source.SetNodeHeight(names["B"], 33);
  source.SetVisible(names["A2"], false);
  WireIntData(source);
  const QByteArray bytes = SavedBytes(source);

  TGridDrawTree target;
  target.SetNodeDataSize(sizeof(int));
  WireIntData(target);
  LoadBytes(target, bytes);
  EXPECT_EQ(target.CheckInvariants(), "");
  EXPECT_EQ(target.RootNode()->TotalCount, source.RootNode()->TotalCount);
  EXPECT_EQ(target.RootNode()->TotalHeight, source.RootNode()->TotalHeight);
  EXPECT_EQ(target.VisibleCount(), source.VisibleCount());
  PGridNode s = source.GetFirstNoInit();
  PGridNode t = target.GetFirstNoInit();
  for (; s && t; s = source.GetNextNoInit(s), t = target.GetNextNoInit(t)) {
    EXPECT_EQ(*target.GetNodeData<int>(t), *source.GetNodeData<int>(s));
    EXPECT_EQ(t->ChildCount, s->ChildCount);
    EXPECT_EQ(t->NodeHeight, s->NodeHeight);
    EXPECT_EQ(t->States & ~(vsOnFreeNodeCallRequired | vsHeightMeasured),
              s->States & ~(vsOnFreeNodeCallRequired | vsHeightMeasured));
  }
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(t, nullptr);
  // Saving what was loaded gives the same bytes.
  EXPECT_EQ(SavedBytes(target), bytes);
}

TEST(TreeStream, SelectedNodesComeBackOnlyInMultiSelectTrees) {
  TGridDrawTree source;
  PGridNode a = source.AddChild(nullptr);
  source.AddChild(nullptr);
  source.SetSelected(a, true);
  const QByteArray bytes = SavedBytes(source);

  TGridDrawTree single;
  LoadBytes(single, bytes);
  EXPECT_EQ(single.SelectedCount(), 0u);
  EXPECT_FALSE(single.Selected(single.GetFirstNoInit()));

  TGridDrawTree multi;
  multi.TreeOptions().SetSelectionOptions(multi.TreeOptions().SelectionOptions() | toMultiSelect);
  LoadBytes(multi, bytes);
  EXPECT_EQ(multi.SelectedCount(), 1u);
  EXPECT_TRUE(multi.Selected(multi.GetFirstNoInit()));
  EXPECT_EQ(multi.CheckInvariants(), "");
}

TEST(TreeStream, UninitialisedNodesAreSavedWithoutChildrenWhenInitOnSaveIsOff) {
  TGridDrawTree source;
  source.OnInitNode = [](TBaseGridTree*, PGridNode parent, PGridNode, TGridNodeInitStates& states) {
    if (!parent) states |= ivsHasChildren;
  };
  source.OnInitChildren = [](TBaseGridTree*, PGridNode, std::uint32_t& count) { count = 2; };
  source.TreeOptions().SetMiscOptions(source.TreeOptions().MiscOptions() & ~toInitOnSave);
  source.SetRootNodeCount(1);
  TGridDrawTree target;
  LoadBytes(target, SavedBytes(source));
  PGridNode node = target.GetFirstNoInit();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->ChildCount, 0u);
  EXPECT_EQ(target.CheckInvariants(), "");

  // With toInitOnSave the node is initialised and asked for its children first.
  source.TreeOptions().SetMiscOptions(source.TreeOptions().MiscOptions() | toInitOnSave);
  LoadBytes(target, SavedBytes(source));
  EXPECT_EQ(target.GetFirstNoInit()->ChildCount, 2u);
  EXPECT_TRUE(target.GetFirstNoInit()->Has(vsHasChildren));
  EXPECT_EQ(target.RootNode()->TotalCount, 4u);
}

TEST(TreeStream, OlderVersionsAreRead) {
  // Version 1: no count; 12-byte base records with one state byte.
  QByteArray v1 = QByteArray::fromHex("452056005400010020004620");
  v1 += QByteArray::fromHex("01000000" "14000000" "02000000" "0c000000"
                            "00000000" "15000000" "80" "32" "02" "02");
  TGridDrawTree tree;
  LoadBytes(tree, v1);
  PGridNode node = tree.GetFirstNoInit();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->NodeHeight, 21);
  EXPECT_EQ(node->CheckState, csCheckedNormal);
  EXPECT_EQ(node->CheckType, ctCheckBox);
  EXPECT_TRUE(node->Has(vsVisible));
  EXPECT_EQ(tree.CheckInvariants(), "");

  // Version 2 with a zero Align byte carries a 19-byte record.
  QByteArray v2 = QByteArray::fromHex("452056005400020020004620" "01000000");
  v2 += QByteArray::fromHex("01000000" "1b000000" "02000000" "13000000"
                            "00000000" "16000000" "80000000" "00" "00" "00" "00000000");
  LoadBytes(tree, v2);
  ASSERT_NE(tree.GetFirstNoInit(), nullptr);
  EXPECT_EQ(tree.GetFirstNoInit()->NodeHeight, 22);
  EXPECT_EQ(tree.CheckInvariants(), "");
}

TEST(TreeStream, CopyInsideOneTreeAndRefusal) {
  TGridDrawTree tree;
  NamedTree names(tree);
  names.Build("A(A1,A2),B");
  WireIntData(tree);
  PGridNode copy = tree.CopyTo(names["A"], names["B"], amInsertAfter, false);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(names.Walk(tree.GetFirstNoInit(), [&](PGridNode n) { return tree.GetNextNoInit(n); }),
            "A,A1,A2,B,A,A1,A2");
  EXPECT_EQ(copy, names["B"]->NextSibling);
  EXPECT_EQ(tree.CheckInvariants(), "");

  // The children keep their order after a single target, whatever the mode.
  tree.CopyTo(names["A"], names["B"], amInsertAfter, true);
  EXPECT_EQ(names.Walk(names["B"], [&](PGridNode n) { return n->NextSibling; }), "B,A1,A2,A");
  EXPECT_EQ(tree.CheckInvariants(), "");

  tree.OnNodeCopying = [](TBaseGridTree*, PGridNode, PGridNode, bool& allowed) { allowed = false; };
  const auto before = tree.RootNode()->TotalCount;
  EXPECT_EQ(tree.CopyTo(names["A"], names["B"], amInsertBefore, false), nullptr);
  EXPECT_EQ(tree.RootNode()->TotalCount, before);
  EXPECT_EQ(tree.CheckInvariants(), "");
}

TEST(TreeStream, MoveToAnotherTreeCarriesUserData) {
  TGridDrawTree source;
  NamedTree names(source);
  names.Build("A(A1,A2),B");
  WireIntData(source);
  TGridDrawTree target;
  target.SetNodeDataSize(sizeof(int));
  WireIntData(target);
  PGridNode anchor = target.AddChild(nullptr);
  *target.GetNodeData<int>(anchor) = 99;
  std::vector<TChangeReason> reasons;
  PGridNode named = reinterpret_cast<PGridNode>(1);
  source.OnStructureChange = [&](TBaseGridTree*, PGridNode node, TChangeReason reason) {
    reasons.push_back(reason);
    named = node;
  };

  source.MoveTo(names["A"], &target, amAddChildLast, false);
  source.SetChangeDelay(0);
  EXPECT_EQ(source.RootNode()->TotalCount, 2u);
  EXPECT_EQ(target.RootNode()->TotalCount, 5u);
  PGridNode moved = target.GetLastChildNoInit(target.RootNode());
  ASSERT_EQ(moved->ChildCount, 2u);
  EXPECT_EQ(*target.GetNodeData<int>(moved), 0);  // A's index in the fixture
  EXPECT_EQ(*target.GetNodeData<int>(moved->LastChild), 2);
  EXPECT_EQ(source.CheckInvariants(), "");
  EXPECT_EQ(target.CheckInvariants(), "");
  EXPECT_EQ(named, nullptr);  // the moved node is gone from the source tree

  // A node target in the other tree goes through the same path.
  source.MoveTo(names["B"], anchor, amInsertBefore, false);
  EXPECT_TRUE(source.IsEmpty());
  EXPECT_EQ(target.GetFirstNoInit()->NextSibling, anchor);
  EXPECT_EQ(target.CheckInvariants(), "");
}

TEST(TreeStream, RoundTripAndSkipNodeChunk) {
  TGridDrawTree tree;
  NamedTree names(tree);
  names.Build("A(A1),B");
  TGridDrawTree loaded;
  LoadBytes(loaded, SavedBytes(tree));
  EXPECT_EQ(loaded.RootNode()->TotalCount, 4u);

  QBuffer buffer;
  buffer.setData(SavedBytes(tree));
  buffer.open(QIODevice::ReadOnly);
  buffer.seek(16);
  tree.SkipNodeChunk(buffer);
  EXPECT_EQ(buffer.pos(), 16 + 8 + 19 + 8 + 27 + 8);  // A with A1 inside
  tree.SkipNodeChunk(buffer);
  EXPECT_EQ(buffer.pos(), buffer.size());
  EXPECT_THROW(tree.SkipNodeChunk(buffer), EGridTreeError);  // past the end
  buffer.seek(24);
  try {
    tree.SkipNodeChunk(buffer);  // a base chunk
    FAIL();
  } catch (const EGridTreeError& e) {
    EXPECT_EQ(e.HelpContext, 2005);
  }
}

}  // namespace
}  // namespace veltrum::grid
