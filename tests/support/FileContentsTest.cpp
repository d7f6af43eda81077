// Whole-file reads and writes: the bytes exactly, and a loud failure instead of an
// empty text when the file cannot be read or written.
#include "tests/support/FileContents.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdexcept>
#include <string>

#include "tests/support/TempFolder.h"

namespace veltrum::testing {
namespace {

using namespace std::string_literals;

TEST(WholeFiles, WritesAndReadsTheBytesExactly) {
  const TempFolder folder;
  const std::string bytes = "a\0b\r\n\xff"s + std::string(200000, 'z');
  WriteFile(folder / "new/folders/file", bytes);
  EXPECT_EQ(ReadFile(folder / "new/folders/file"), bytes);
  WriteFile(folder / "new/folders/file", "short");
  EXPECT_EQ(ReadFile(folder / "new/folders/file"), "short");
  WriteFile(folder / "empty", "");
  EXPECT_EQ(ReadFile(folder / "empty"), "");
  WriteFileOfSize(folder / "sized", 4097);
  EXPECT_EQ(ReadFile(folder / "sized"), std::string(4097, 'x'));
}

TEST(WholeFiles, ASparseFileHasItsSizeAndNoBlocks) {
  const TempFolder folder(TempFolder::Backing::Memory);
  WriteSparseFile(folder / "hole", 1ull << 30);
  struct stat facts {};
  ASSERT_EQ(::stat((folder / "hole").c_str(), &facts), 0);
  EXPECT_EQ(facts.st_size, 1ll << 30);
  EXPECT_LT(facts.st_blocks, 64);
}

TEST(WholeFiles, FailuresThrowAndNameThePath) {
  const TempFolder folder;
  WriteFile(folder / "a-file", "x");
  const auto message = [](auto action) -> std::string {
    try {
      action();
    } catch (const std::runtime_error& error) {
      return error.what();
    }
    return "no failure";
  };
  EXPECT_NE(message([&] { ReadFile(folder / "missing"); }).find(folder / "missing"), std::string::npos);
  EXPECT_NE(message([&] { ReadFile(folder.Path()); }).find("cannot read"), std::string::npos);
  EXPECT_NE(message([&] { WriteFile(folder / "a-file/below", "x"); }).find(folder / "a-file/below"), std::string::npos);
  EXPECT_NE(message([&] { WriteFile(folder.Path(), "x"); }).find("cannot create"), std::string::npos);
  EXPECT_NE(message([&] { WriteSparseFile(folder / "a-file/below", 1); }).find("cannot create"), std::string::npos);
  if (::access("/dev/full", W_OK) == 0) {
    EXPECT_NE(message([] { WriteFile("/dev/full", "x"); }).find("cannot write /dev/full"), std::string::npos);
  }
}

}  // namespace
}  // namespace veltrum::testing
