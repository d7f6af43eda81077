// The tree stream in a real file: a save replaces the file and a load reads it back;
// every way either can fail (a missing, unreadable or cut file, a FIFO, a folder, a
// write that fails half-way) raises with the file named and leaves the tree, or the file
// the save would have replaced, as it was.
#include "StreamFixture.h"
#include "platform/toolkit/NativePath.h"
#include "tests/support/FileContents.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"
#include "treegrid/GridTreeError.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace veltrum::grid {
namespace {

using testing::NamedTree;
using testing::SavedBytes;
using testing::WireIntData;
using veltrum::testing::ReadFile;
using veltrum::testing::TempFolder;
using veltrum::testing::WriteFile;

QByteArray Bytes(const std::string& text) { return QByteArray::fromStdString(text); }

// The message and help context a load or save raised; empty when it raised nothing.
template <typename Action>
std::pair<std::string, int> RaisedBy(Action action) {
  try {
    action();
  } catch (const EGridTreeError& error) {
    return {error.what(), error.HelpContext};
  }
  return {};
}

TEST(TreeFile, RoundTripThroughARealFile) {
  TempFolder folder;
  TGridDrawTree source;
  NamedTree names(source);
  names.Build("A(A1(X,Y),A2),B,C(C1)");
  WireIntData(source);
  // A name that is no UTF-8 reaches the file system as the bytes it is.
  const std::string path = folder / "tree \xff.bin";
  WriteFile(path, std::string(4096, 'o'));  // an older, longer file is replaced whole
  source.SaveToFile(platform::PathFromNative(path));
  EXPECT_EQ(Bytes(ReadFile(path)), SavedBytes(source));

  TGridDrawTree target;
  target.SetNodeDataSize(sizeof(int));
  WireIntData(target);
  target.AddChild(nullptr);  // replaced by the load
  target.LoadFromFile(platform::PathFromNative(path));
  EXPECT_EQ(target.CheckInvariants(), "");
  EXPECT_EQ(SavedBytes(target), SavedBytes(source));
}

TEST(TreeFile, ALoadThatFailsLeavesTheTreeAsItWas) {
  TempFolder folder;
  TGridDrawTree saved;
  NamedTree savedNames(saved);
  savedNames.Build("A(A1,A2),B,C");
  const QByteArray whole = SavedBytes(saved);
  constexpr int kLeafChunk = 8 + 8 + 19;  // C's node chunk, the last one
  WriteFile(folder / "cut inside a node", whole.left(whole.size() - 5).toStdString());
  WriteFile(folder / "cut after a node", whole.left(whole.size() - kLeafChunk).toStdString());
  WriteFile(folder / "cut in the header", whole.left(7).toStdString());
  WriteFile(folder / "empty", "");
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir((folder / "folder").c_str(), 0700), 0);
  struct Case {
    std::string path;
    std::string reason;
    int code;
  };
  const Case cases[] = {
      {folder / "missing", "does not exist", 0},
      {"/proc/self/mem", "Input/output error", 0},  // a regular file whose reads fail
      {folder / "fifo", "is not a regular file", 0},
      {folder / "folder", "is not a regular file", 0},
      {folder / "empty", SStreamTooSmall, 2004},
      {folder / "cut in the header", SStreamTooSmall, 2004},
      {folder / "cut inside a node", SCorruptStream2, 2006},
      {folder / "cut after a node", SStreamTooSmall, 2004},  // its count names one node more
  };
  TGridDrawTree tree;
  NamedTree names(tree);
  names.Build("P(Q),R");
  const QByteArray before = SavedBytes(tree);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto [message, code] = RaisedBy([&] { tree.LoadFromFile(QString::fromStdString(c.path)); });
    EXPECT_NE(message.find("\"" + c.path + "\": " + c.reason), std::string::npos) << message;
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(SavedBytes(tree), before);
    EXPECT_EQ(tree.CheckInvariants(), "");
  }
}

TEST(TreeFile, ASaveThatFailsLeavesTheOldFile) {
  TempFolder folder;
  TGridDrawTree tree;
  for (int i = 0; i < 1000; ++i) tree.AddChild(nullptr);  // 35 KB of stream
  const std::string file = folder / "tree.bin";
  WriteFile(file, "the last good save");
  {
    const veltrum::testing::FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.Holds());
    const auto [message, code] = RaisedBy([&] { tree.SaveToFile(QString::fromStdString(file)); });
    EXPECT_NE(message.find(file), std::string::npos) << message;
    EXPECT_NE(message.find("File too large"), std::string::npos) << message;
  }
  EXPECT_EQ(ReadFile(file), "the last good save");

  // Neither a FIFO nor a folder is written into or replaced, nor waited on.
  const std::string fifo = folder / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& target : {fifo, folder.Path(), folder / "missing/tree.bin"}) {
    const auto [message, code] = RaisedBy([&] { tree.SaveToFile(QString::fromStdString(target)); });
    EXPECT_NE(message.find(target), std::string::npos) << message;
  }
  struct stat info {};
  ASSERT_EQ(::stat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

}  // namespace
}  // namespace veltrum::grid
