// Cut, copy and paste between trees through a test clipboard: the same process (the
// tree's own data object) and another process (bytes only), the marks and pending
// states, and corrupt clipboard bytes that must neither crash nor break the tree.
#include "TransferFixture.h"
#include "treegrid/GridTreeError.h"

#include "dragdrop/QtDropAdapter.h"
#include "treegrid/TreeDataObject.h"

#include <QBuffer>

#include <random>

#include <gtest/gtest.h>

namespace veltrum::grid {
namespace {

using testing::FakeClipboard;
using testing::TransferTree;

class ClipboardBothWays : public ::testing::TestWithParam<bool> {};

TEST_P(ClipboardBothWays, CopyPasteRoundTripBetweenTwoTrees) {
  FakeClipboard clipboard(GetParam());
  TransferTree source, target;
  source.Build("A(A1,A2),B,C");
  target.Build("X");
  source.Select({"A", "C"});
  source.tree.CopyToClipboard();
  EXPECT_TRUE(source.tree.TreeStates() & tsCopyPending);
  EXPECT_EQ(source.tree.CutCopyCount(), 2u);

  EXPECT_TRUE(target.tree.PasteFromClipboard());
  EXPECT_EQ(target.Outline(), "X,A,/A1,/A2,C");
  EXPECT_EQ(source.Outline(), "A,/A1,/A2,B,C");  // a copy leaves the source alone
  EXPECT_EQ(target.tree.CheckInvariants(), "");
}

TEST_P(ClipboardBothWays, PastingACutDeletesTheCutNodesInTheSource) {
  FakeClipboard clipboard(GetParam());
  TransferTree source, target;
  source.Build("A(A1,A2),B,C");
  source.Select({"A1", "B"});
  source.tree.CutToClipboard();
  EXPECT_TRUE(source.tree.TreeStates() & tsCutPending);

  target.tree.PasteFromClipboard();
  EXPECT_EQ(target.Outline(), "A1,B");
  EXPECT_EQ(source.Outline(), "A,/A2,C");
  EXPECT_FALSE(source.tree.TreeStates() & tsCutPending);
  EXPECT_EQ(source.tree.CheckInvariants(), "");
  EXPECT_EQ(target.tree.CheckInvariants(), "");
}

INSTANTIATE_TEST_SUITE_P(SameAndOtherProcess, ClipboardBothWays, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "OtherProcess" : "SameProcess"; });

TEST(Clipboard, MarksSkipDisabledNodesAndResolveDropsDescendants) {
  FakeClipboard clipboard;
  TransferTree t;
  t.Build("A(A1,A2),B,C");
  t.tree.SetDisabled(t.nodes["B"], true);
  t.Select({"A1", "B", "C"});
  t.tree.CutToClipboard();
  EXPECT_EQ(t.tree.CutCopyCount(), 2u);

  // The new clipboard data replaces the cut's, whose marks go with it.
  t.Select({"A", "A1"});
  t.tree.CopyToClipboard();
  EXPECT_FALSE(t.nodes["C"]->Has(vsCutOrCopy));
  const TNodeArray resolved = t.tree.GetSortedCutCopySet(true);
  ASSERT_EQ(resolved.size(), 1u);  // A1 lies under A
  EXPECT_EQ(resolved[0], t.nodes["A"]);
  EXPECT_EQ(t.tree.GetSortedCutCopySet(false).size(), 2u);
}

TEST(Clipboard, NothingHappensWithoutSelectionOrWhenTheClipboardRefuses) {
  FakeClipboard clipboard;
  TransferTree t;
  t.Build("A,B");
  t.tree.CopyToClipboard();
  EXPECT_EQ(clipboard.sets, 0);
  clipboard.refuse = true;
  t.Select({"A"});
  t.tree.CutToClipboard();
  EXPECT_EQ(t.tree.CutCopyCount(), 0u);
  EXPECT_FALSE(t.tree.TreeStates() & (tsCutPending | tsCopyPending));
}

TEST(Clipboard, PasteIntoTheSameTreeOnlyEndsThePendingCut) {
  FakeClipboard clipboard;
  TransferTree t;
  t.Build("A,B(B1)");
  t.Select({"A"});
  t.tree.CutToClipboard();
  t.tree.SetFocusedNode(t.nodes["B"]);
  t.tree.PasteFromClipboard();
  EXPECT_EQ(t.Outline(), "B,/B1,/A");  // moved under the focused node, not deleted
  EXPECT_FALSE(t.tree.TreeStates() & tsCutPending);
  EXPECT_EQ(t.tree.CheckInvariants(), "");
}

TEST(Clipboard, AnotherProgramTakingTheClipboardCancelsTheMarks) {
  FakeClipboard clipboard;
  TransferTree t;
  t.Build("A,B");
  t.Select({"A"});
  t.tree.CopyToClipboard();
  clipboard.Replace(std::make_unique<QMimeData>());
  EXPECT_FALSE(t.nodes["A"]->Has(vsCutOrCopy));
  EXPECT_FALSE(t.tree.TreeStates() & tsCopyPending);
}

TEST(Clipboard, FlushedDataOutlivesItsTree) {
  FakeClipboard clipboard;
  TransferTree target;
  {
    TransferTree source;
    source.Build("A(A1)");
    source.Select({"A"});
    source.tree.CopyToClipboard();
    source.tree.FlushClipboard();
    EXPECT_FALSE(source.nodes["A"]->Has(vsCutOrCopy));
    EXPECT_FALSE(source.tree.TreeStates() & tsCopyPending);
  }
  target.tree.PasteFromClipboard();
  EXPECT_EQ(target.Outline(), "A,/A1");
}

TEST(Clipboard, ClearingTheTreeEmptiesItsClipboardData) {
  FakeClipboard clipboard;
  TransferTree t;
  t.Build("A");
  t.Select({"A"});
  t.tree.CopyToClipboard();
  t.tree.Clear();
  EXPECT_EQ(clipboard.MimeData(), nullptr);
  EXPECT_FALSE(t.tree.TreeStates() & tsCopyPending);
}

TEST(Clipboard, PasteOfNothingAndReadOnlyTrees) {
  FakeClipboard clipboard;
  TransferTree t;
  t.Build("A");
  EXPECT_THROW(t.tree.PasteFromClipboard(), EGridTreeError);  // the clipboard holds nothing
  clipboard.Replace(std::make_unique<QMimeData>());
  EXPECT_FALSE(t.tree.PasteFromClipboard());  // no node format offered
  auto& options = t.tree.TreeOptions();
  options.SetMiscOptions(options.MiscOptions() | toReadOnly);
  EXPECT_FALSE(t.tree.PasteFromClipboard());
  EXPECT_FALSE(t.tree.ExecuteAction(TBaseGridTree::eaCut));
  EXPECT_TRUE(t.tree.ExecuteAction(TBaseGridTree::eaCopy));
}

// Node-format blocks another program might put on the clipboard.
QByteArray Block(std::uint32_t count, const QByteArray& stream) {
  QByteArray block(reinterpret_cast<const char*>(&count), 4);
  return block + stream;
}

QByteArray Int32s(std::initializer_list<std::int32_t> values) {
  QByteArray bytes;
  for (std::int32_t v : values) bytes.append(reinterpret_cast<const char*>(&v), 4);
  return bytes;
}

TEST(Clipboard, CorruptNodeBlocksFromOtherProgramsLeaveTheTreeSound) {
  FakeClipboard clipboard(true);
  TransferTree source;
  source.Build("A(A1(A11)),B");
  source.Select({"A", "B"});
  QByteArray good;
  for (PGridNode node : source.tree.GetSortedSelection(true)) good += source.tree.SaveNodeChunk(node);

  const std::vector<std::pair<const char*, QByteArray>> cases = {
      {"count beyond the block", Block(1000, good)},
      {"empty count", Block(0, good)},
      {"negative chunk length", Block(16, Int32s({1, -8, 2, 19}))},
      {"huge child count", Block(static_cast<std::uint32_t>(good.size()), good.left(8) + Int32s({2, 19, 0x7FFFFFFF}) + good.mid(20))},
      {"truncated", Block(static_cast<std::uint32_t>(good.size() / 2), good.left(good.size() / 2))},
      {"garbage", Block(64, QByteArray(64, '\xFF'))},
  };
  for (const auto& [name, block] : cases) {
    SCOPED_TRACE(name);
    TransferTree target;
    target.Build("X");
    auto data = std::make_unique<QMimeData>();
    data->setData(QStringLiteral("Grid Tree Data"), block);
    clipboard.Replace(std::move(data));
    try {
      target.tree.PasteFromClipboard();
    } catch (const EGridTreeError&) {
      // refusing the bytes is fine; the tree must stay sound
    }
    EXPECT_EQ(target.tree.CheckInvariants(), "");
  }
}

TEST(Clipboard, MutatedNodeBlocksNeverBreakTheTree) {
  FakeClipboard clipboard(true);
  TransferTree source;
  source.Build("A(A1(A11,A12),A2),B(B1),C");
  source.Select({"A", "B", "C"});
  QByteArray good;
  for (PGridNode node : source.tree.GetSortedSelection(true)) good += source.tree.SaveNodeChunk(node);
  const QByteArray block = Block(static_cast<std::uint32_t>(good.size()), good);
  std::mt19937 random(24);
  TransferTree target;
  for (int round = 0; round < 1500; ++round) {
    QByteArray mutated = block;
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < flips; ++i)
      mutated[static_cast<qsizetype>(4 + random() % (mutated.size() - 4))] = static_cast<char>(random());
    if (round % 7 == 0) mutated.truncate(static_cast<qsizetype>(random() % mutated.size()));
    auto data = std::make_unique<QMimeData>();
    data->setData(QStringLiteral("Grid Tree Data"), mutated);
    clipboard.Replace(std::move(data));
    try {
      target.tree.PasteFromClipboard();
    } catch (const EGridTreeError&) {
    }
    if (round % 100 == 0) {
      ASSERT_EQ(target.tree.CheckInvariants(), "") << "round " << round;
      target.tree.Clear();
    }
  }
  EXPECT_EQ(target.tree.CheckInvariants(), "");
}

// Dropped node data handed to ProcessDrop by an owner's drop handler.
TEST(ProcessDrop, ModesEffectsAndReadOnlyTargets) {
  FakeClipboard clipboard(true);
  TransferTree source, target;
  source.Build("P,Q,R");
  target.Build("X,Y");
  source.Select({"P", "Q", "R"});
  auto object = std::make_shared<TGTDataObject>(&source.tree, false);

  std::uint32_t effect = 1;
  EXPECT_FALSE(target.tree.ProcessDrop(object.get(), target.nodes["X"], effect, amNoWhere));
  EXPECT_EQ(effect, 0u);

  effect = 1;  // a copy after X keeps the stream's order
  EXPECT_TRUE(target.tree.ProcessDrop(object.get(), target.nodes["X"], effect, amInsertAfter));
  EXPECT_EQ(target.Outline(), "X,P,Q,R,Y");
  EXPECT_EQ(source.Outline(), "P,Q,R");

  source.Select({"Q"});
  source.tree.CutToClipboard();
  effect = 2;  // a move between trees of the process: done here, the source is told none
  EXPECT_TRUE(target.tree.ProcessDrop(object.get(), nullptr, effect, amAddChildFirst));
  EXPECT_EQ(effect, 0u);
  EXPECT_EQ(target.Outline(), "Q,X,P,Q,R,Y");
  EXPECT_EQ(source.Outline(), "P,R");

  auto& options = target.tree.TreeOptions();
  options.SetMiscOptions(options.MiscOptions() | toReadOnly);
  EXPECT_TRUE(target.tree.ProcessOLEData(nullptr, object.get(), nullptr, amAddChildLast, false));  // offered
  EXPECT_EQ(target.tree.RootNodeCount(), 6u);  // but nothing inserted

  auto empty = std::make_shared<dragdrop::TMimeDataObject>(
      std::vector<std::pair<std::uint16_t, std::vector<std::byte>>>{
          {TreeGlobals().TreeDataFormat, std::vector<std::byte>(4, std::byte{0})}});
  options.SetMiscOptions(options.MiscOptions() & ~toReadOnly);
  EXPECT_TRUE(target.tree.ProcessOLEData(nullptr, empty.get(), nullptr, amAddChildLast, false));
  EXPECT_EQ(target.tree.RootNodeCount(), 6u);  // a count of 0 adds nothing
}

}  // namespace
}  // namespace veltrum::grid
