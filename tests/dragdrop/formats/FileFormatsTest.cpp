// File names: the file-drop block in both directions, the name lists, the order of the
// compatible formats.
#include "dragdrop/FileFormats.h"

#include "Blocks.h"

#include <gtest/gtest.h>

namespace veltrum::dragdrop {
namespace {

using test::Append;
using test::Block;

std::vector<std::u16string> Items(TUnicodeStrings& list) {
  std::vector<std::u16string> items;
  for (std::int32_t i = 0; i < list.Count(); ++i) items.push_back(list[i]);
  return items;
}

const std::vector<std::byte> TwoNamesBlock = Block({20, 0, 0, 0, 0, 0, 0, 0, 0,   0, 0, 0, 0, 0, 0, 0,
                                                    1,  0, 0, 0, 'A', 0, 0, 0, 'B', 0, 'C', 0, 0, 0, 0, 0});

TEST(FileDropBlock, ReadsAndWritesTheExactBlock) {
  TFileClipboardFormat files;
  ASSERT_TRUE(files.DecodeData(TwoNamesBlock));
  EXPECT_EQ(Items(files.Files()), (std::vector<std::u16string>{u"A", u"BC"}));
  ASSERT_EQ(files.GetEncodedSize(), 32);
  std::vector<std::byte> written(32);
  ASSERT_TRUE(files.EncodeData(written));
  EXPECT_EQ(written, TwoNamesBlock);
  EXPECT_EQ(BuildDropFilesBlock({u"A", u"BC"}), TwoNamesBlock);

  TFileClipboardFormat three;
  three.Files().Add(u"abc");
  EXPECT_EQ(three.GetEncodedSize(), 30);
}

TEST(FileDropBlock, HeaderCases) {
  auto narrow = Block({20, 0, 0, 0, 9, 0, 0, 0, 9, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
  Append(narrow, test::Ansi("/tmp/\xc3\xa9"));
  Append(narrow, Block({0, 'b', 0, 0}));
  struct Case {
    const char* What;
    std::vector<std::byte> Bytes;
    std::vector<std::u16string> Names;
  };
  auto beyond = TwoNamesBlock;
  beyond[0] = std::byte{40};
  auto unterminated = TwoNamesBlock;
  unterminated.resize(28);  // "BC" without its terminator
  const Case cases[] = {
      {"20 bytes", std::vector<std::byte>(TwoNamesBlock.begin(), TwoNamesBlock.begin() + 20), {}},
      {"8-bit names, point and flag ignored", narrow, {u"/tmp/\u00e9", u"b"}},
      {"list offset beyond the block", beyond, {}},
      {"unterminated last name", unterminated, {u"A"}},
  };
  for (const auto& c : cases) {
    TFileClipboardFormat files;
    EXPECT_EQ(files.DecodeData(c.Bytes), !c.Names.empty()) << c.What;
    EXPECT_EQ(Items(files.Files()), c.Names) << c.What;
  }
}

TEST(FileDataFormat, FileDropListComesBeforeTheOtherNameFormats) {
  RegisterAllFormats();
  TFileDataFormat files(TDataFormatDirection::dfdProvider);
  std::vector<std::string> order;
  for (std::size_t i = 0; i < files.CompatibleFormats().Count(); ++i)
    order.push_back(files.CompatibleFormats().Formats(i).ClassType().Name);
  EXPECT_EQ(order, (std::vector<std::string>{"TFileClipboardFormat", "TPIDLClipboardFormat",
                                             "TUnicodeFilenameClipboardFormat", "TAnsiFilenameClipboardFormat"}));
}

TEST(FileDataFormat, EachSourceFormatYieldsTheNames) {
  RegisterAllFormats();
  TPIDLList pidls;
  TUnicodeStringList pidlNames;
  pidlNames.Add(u"/x/one");
  ASSERT_TRUE(FilenamesToPIDLs(pidlNames, pidls));
  std::vector<std::byte> array(ShellIDListArraySize(pidls));
  WriteShellIDListArray(pidls, array);
  TPIDLClipboardFormat pidlFormat;
  TUnicodeFilenameClipboardFormat wideName;
  TAnsiFilenameClipboardFormat ansiName;
  std::uint16_t pidlId = pidlFormat.GetClipboardFormat();
  struct Case {
    const char* What;
    test::Formats Offered;
    std::vector<std::u16string> Names;
  };
  const Case cases[] = {
      {"file-drop list and ID list", {{pidlId, array}, {CF_HDROP, TwoNamesBlock}}, {u"A", u"BC"}},
      {"ID list only", {{pidlId, array}}, {u"/x/one"}},
      {"FileNameW only", {{wideName.GetClipboardFormat(), test::Utf16(std::u16string(u"/w\0", 3))}}, {u"/w"}},
      {"FileName only", {{ansiName.GetClipboardFormat(), test::Ansi(std::string("/n\0", 3))}}, {u"/n"}},
      {"a 20-byte block, then the next format",
       {{CF_HDROP, std::vector<std::byte>(20)}, {wideName.GetClipboardFormat(), test::Utf16(u"/v")}},
       {u"/v"}},
  };
  for (const auto& c : cases) {
    TFileDataFormat files(TDataFormatDirection::dfdProvider);
    auto source = test::Source(c.Offered);
    EXPECT_TRUE(files.GetData(*source)) << c.What;
    EXPECT_EQ(Items(files.Files()), c.Names) << c.What;
  }
}

TEST(FileMaps, WideMapsComeFirst) {
  RegisterAllFormats();
  TUnicodeFilenameMapClipboardFormat wide;
  TAnsiFilenameMapClipboardFormat ansi;
  auto wideList = test::Utf16(std::u16string(u"new\0\0", 5));
  auto source = test::Source({{ansi.GetClipboardFormat(), Block({'o', 0, 0})}, {wide.GetClipboardFormat(), wideList}});
  TFileMapDataFormat maps(TDataFormatDirection::dfdProvider);
  ASSERT_TRUE(maps.GetData(*source));
  EXPECT_EQ(Items(maps.FileMaps()), (std::vector<std::u16string>{u"new"}));
}

TEST(NameList, BuildStopsAtTheBuffer) {
  TUnicodeStringList names;
  names.Add(u"ab");
  names.Add(u"cd");
  std::vector<std::byte> small(8);  // room for "ab" and the end marker only
  EXPECT_TRUE(BuildNameList(small, true, names));
  TUnicodeStringList back;
  ParseNameList(small, true, back);
  EXPECT_EQ(Items(back), (std::vector<std::u16string>{u"ab"}));
  std::vector<std::byte> none(3);
  EXPECT_FALSE(BuildNameList(none, true, names));
}

}  // namespace
}  // namespace veltrum::dragdrop
