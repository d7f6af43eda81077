// Node counts during an update batch: a node added below a parent counts there at once
// and reaches the ancestors when the batch ends (or when anything reads the counts), so
// loading a deep chain climbs no chain per node.
#include "TreeFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace veltrum::grid {
namespace {

using testing::UnsortedDrawTree;

std::vector<PGridNode> AddChain(TBaseGridTree& tree, PGridNode top, int depth) {
  std::vector<PGridNode> chain;
  PGridNode parent = top;
  for (int i = 0; i < depth; ++i) chain.push_back(parent = tree.AddChild(parent));
  return chain;
}

TEST(DeferredCounts, DeepChainLoadsWithoutClimbingAndEndsExact) {
  constexpr int kDepth = 100'000;
  UnsortedDrawTree tree;
  tree.BeginUpdate();
  const std::vector<PGridNode> chain = AddChain(tree, nullptr, kDepth);
  // No climb per node: the root has heard of its own child only.
  EXPECT_EQ(tree.RootNode()->TotalCount, 2u);
  EXPECT_EQ(chain[0]->TotalCount, 2u);
  tree.EndUpdate();
  EXPECT_EQ(tree.RootNode()->TotalCount, static_cast<std::uint32_t>(kDepth + 1));
  for (int i : {0, 1, kDepth / 2, kDepth - 1})
    EXPECT_EQ(chain[static_cast<std::size_t>(i)]->TotalCount, static_cast<std::uint32_t>(kDepth - i)) << i;
  EXPECT_EQ(tree.CheckInvariants(), "");
  tree.Clear();
}

TEST(DeferredCounts, EveryReaderInsideABatchSeesExactCounts) {
  UnsortedDrawTree tree;
  PGridNode keep = tree.AddChild(nullptr);
  tree.BeginUpdate();
  const std::vector<PGridNode> chain = AddChain(tree, nullptr, 6);
  EXPECT_EQ(tree.TotalCount(), 7u);
  EXPECT_EQ(tree.AbsoluteIndex(chain[5]), 6u);

  // Deleting or moving a node whose subtree is still being counted.
  const std::vector<PGridNode> branch = AddChain(tree, chain[2], 3);
  tree.DeleteNode(branch[0]);
  EXPECT_EQ(chain[0]->TotalCount, 6u);
  const std::vector<PGridNode> moved = AddChain(tree, chain[4], 2);
  tree.MoveTo(chain[4], keep, amAddChildLast, false);
  EXPECT_EQ(keep->TotalCount, 5u);
  EXPECT_EQ(chain[0]->TotalCount, 4u);
  EXPECT_EQ(tree.CheckInvariants(), "");

  // A nested batch settles only when the outermost ends; the counts hold after it.
  tree.BeginUpdate();
  AddChain(tree, moved[1], 4);
  tree.EndUpdate();
  tree.EndUpdate();
  EXPECT_EQ(tree.RootNode()->TotalCount, 14u);
  EXPECT_EQ(keep->TotalCount, 9u);
  EXPECT_EQ(tree.CheckInvariants(), "");
  tree.Clear();
  EXPECT_EQ(tree.TotalCount(), 0u);
}

}  // namespace
}  // namespace veltrum::grid
