// Corrupt, truncated and hostile tree streams: each raises the tree's error with the
// right code, never crashes, hangs or reads out of bounds, and leaves the tree as it
// was (this suite also runs under the sanitizers).
#include "StreamFixture.h"
#include "treegrid/GridTreeError.h"

#include <gtest/gtest.h>

#include <random>

namespace veltrum::grid {
namespace {

using testing::kStreamHeader;
using testing::LoadBytes;
using testing::NamedTree;
using testing::SavedBytes;

QByteArray Le32(std::int32_t v) {
  QByteArray out;
  for (int i = 0; i < 4; ++i) out.append(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
  return out;
}

QByteArray BaseRecord(std::uint32_t children) {
  return Le32(static_cast<std::int32_t>(children)) + Le32(18) + Le32(vsVisible) + QByteArray(3, '\0') + Le32(0);
}

// Expects LoadFromStream, and AddFromStream below a node, to raise `code` and leave the
// tree as it was.
void ExpectRejected(const QByteArray& bytes, int code) {
  TGridDrawTree tree;
  PGridNode node = tree.AddChild(nullptr);
  const QByteArray before = SavedBytes(tree);
  for (const bool add : {false, true}) {
    try {
      QBuffer buffer;
      buffer.setData(bytes);
      buffer.open(QIODevice::ReadOnly);
      add ? tree.AddFromStream(buffer, node) : tree.LoadFromStream(buffer);
      ADD_FAILURE() << (add ? "added " : "loaded ") << bytes.toHex().toStdString();
    } catch (const EGridTreeError& e) {
      // A short header is the stream's own read error when adding.
      if (!add || code != 2004 || bytes.size() >= 12) {
        EXPECT_EQ(e.HelpContext, code) << e.what();
      }
    }
    EXPECT_EQ(SavedBytes(tree), before) << (add ? "added" : "loaded");
    EXPECT_EQ(tree.CheckInvariants(), "");
  }
}

TEST(TreeStreamCorrupt, HeaderFaults) {
  struct Case {
    QByteArray bytes;
    int code;
  };
  QByteArray version4 = kStreamHeader;
  version4[6] = 4;
  QByteArray version0 = kStreamHeader;
  version0[6] = 0;
  QByteArray foreign = kStreamHeader;
  foreign[0] = 'X';
  const Case cases[] = {
      {kStreamHeader.left(11), 2004},
      {version4 + Le32(0), 2003},
      {version0 + Le32(0), 2003},
      {foreign + Le32(0), 2002},
      {kStreamHeader.left(12) + QByteArray(2, '\0'), 2004},  // a short count
  };
  for (const Case& c : cases) ExpectRejected(c.bytes, c.code);

  EXPECT_EQ(std::string(SWrongStreamVersion), "Unable to load tree structure, the version is unknown.");
}

TEST(TreeStreamCorrupt, ChunkFaults) {
  const QByteArray one = kStreamHeader + Le32(1);
  struct Case {
    const char* what;
    QByteArray bytes;
    int code;
  };
  const Case cases[] = {
      {"base chunk where a node chunk belongs", one + Le32(2) + Le32(19) + BaseRecord(0), 2005},
      {"negative node chunk length", one + Le32(1) + Le32(-8) + Le32(2) + Le32(19) + BaseRecord(0), 2006},
      {"node chunk longer than the stream", one + Le32(1) + Le32(1000) + Le32(2) + Le32(19) + BaseRecord(0), 2006},
      {"negative inner length", one + Le32(1) + Le32(27) + Le32(9) + Le32(-27) + QByteArray(19, '\0'), 2006},
      {"base record past its chunk", one + Le32(1) + Le32(18) + Le32(2) + Le32(10) + BaseRecord(0).left(10), 2006},
      {"trailing bytes in the node chunk", one + Le32(1) + Le32(30) + Le32(2) + Le32(19) + BaseRecord(0) + "xyz",
       2006},
      {"child count beyond the bytes", one + Le32(1) + Le32(27) + Le32(2) + Le32(19) + BaseRecord(0x7fffffff), 2006},
      {"truncated node", (one + Le32(1) + Le32(27) + Le32(2) + Le32(19) + BaseRecord(0)).left(40), 2006},
      {"cut after a whole node", kStreamHeader + Le32(2) + Le32(1) + Le32(27) + Le32(2) + Le32(19) + BaseRecord(0),
       2004},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRejected(c.bytes, c.code);
  }
}

TEST(TreeStreamCorrupt, UnknownChunksAndShortUserReadsAreSkipped) {
  // A node with a caption-like chunk of 5 bytes and a user chunk its handler half reads.
  const QByteArray node = Le32(2) + Le32(19) + BaseRecord(0) + Le32(3) + Le32(5) + "abcde" + Le32(4) + Le32(4) +
                          "wxyz";
  const QByteArray bytes = kStreamHeader + Le32(2) + Le32(1) + Le32(node.size()) + node + Le32(1) + Le32(node.size()) + node;
  TGridDrawTree tree;
  int loads = 0;
  tree.OnLoadNode = [&](TBaseGridTree*, PGridNode, QIODevice& stream) {
    ++loads;
    stream.read(2);
  };
  LoadBytes(tree, bytes);
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(tree.RootNodeCount(), 2u);
  EXPECT_EQ(tree.CheckInvariants(), "");
}

TEST(TreeStreamCorrupt, DeepNestingIsReadWithoutRecursion) {
  // 200000 levels, each node chunk holding the next one: far beyond any call stack.
  constexpr int depth = 200000;
  QByteArray body;
  std::vector<int> sizes(depth);
  int inner = 0;
  for (int level = depth - 1; level >= 0; --level) {
    sizes[level] = 8 + 19 + (level + 1 < depth ? 8 + inner : 0);
    inner = sizes[level];
  }
  body.reserve(depth * 35 + 16);
  body += kStreamHeader + Le32(1);
  for (int level = 0; level < depth; ++level)
    body += Le32(1) + Le32(sizes[level]) + Le32(2) + Le32(sizes[level] - 8) + BaseRecord(level + 1 < depth ? 1 : 0);
  ExpectRejected(body, 2002);  // deeper than the reader accepts, yet no crash

  // Within the bound the chain loads.
  TGridDrawTree tree;
  const int shallow = 5000;
  QByteArray ok = kStreamHeader + Le32(1);
  for (int level = 0; level < shallow; ++level) {
    const int size = 27 + (shallow - 1 - level) * 35;
    ok += Le32(1) + Le32(size) + Le32(2) + Le32(size - 8) + BaseRecord(level + 1 < shallow ? 1 : 0);
  }
  LoadBytes(tree, ok);
  EXPECT_EQ(tree.RootNode()->TotalCount, static_cast<std::uint32_t>(shallow + 1));
  EXPECT_EQ(tree.CheckInvariants(), "");
}

TEST(TreeStreamCorrupt, MutatedStreamsNeverBreakTheTree) {
  TGridDrawTree source;
  NamedTree names(source);
  names.Build("A(A1(X,Y),A2),B(B1),C");
  source.SetSelected(names["X"], true);
  testing::WireIntData(source);
  const QByteArray golden = SavedBytes(source);

  std::mt19937 random(24);
  TGridDrawTree tree;
  tree.SetNodeDataSize(sizeof(int));
  tree.TreeOptions().SetSelectionOptions(tree.TreeOptions().SelectionOptions() | toMultiSelect);
  testing::WireIntData(tree);
  int rejected = 0;
  for (int round = 0; round < 20000; ++round) {
    QByteArray bytes = golden;
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
      const int at = static_cast<int>(random() % bytes.size());
      switch (random() % 4) {
        case 0: bytes[at] = static_cast<char>(random()); break;
        case 1: bytes.truncate(at); break;
        case 2: bytes.insert(at, static_cast<char>(random())); break;
        default: bytes[at] = static_cast<char>(0xFF); break;
      }
      if (bytes.isEmpty()) break;
    }
    try {
      LoadBytes(tree, bytes);
    } catch (const EGridTreeError&) {
      ++rejected;
    }
    const std::string fault = tree.CheckInvariants();
    ASSERT_EQ(fault, "") << "round " << round << ": " << bytes.toHex().toStdString();
  }
  EXPECT_GT(rejected, 1000);
}

}  // namespace
}  // namespace veltrum::grid
