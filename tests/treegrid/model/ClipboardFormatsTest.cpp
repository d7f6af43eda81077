// The clipboard format registry and the format-name table.
#include "treegrid/ClipboardFormats.h"
#include "treegrid/TreeClipboardFormats.h"
#include "treegrid/TreeGrid.h"

#include <gtest/gtest.h>

namespace veltrum::grid {
namespace {

// The registry is process-wide: each test starts it empty.
class ClipboardFormats : public ::testing::Test {
 protected:
  void SetUp() override { TClipboardFormatList::Clear(); }
  void TearDown() override { TClipboardFormatList::Clear(); }
};

TEST_F(ClipboardFormats, StandardNumbers) {
  RegisterTreeClipboardFormat(0, &TBaseGridTreeClass, 10);
  EXPECT_EQ(TClipboardFormatList::Count(), 0u);
  RegisterTreeClipboardFormat(CF_HDROP, &TBaseGridTreeClass, 10);
  QString description;
  EXPECT_EQ(TClipboardFormatList::FindFormat(CF_HDROP, description), &TBaseGridTreeClass);
  EXPECT_EQ(description, "File name(s)");
  std::uint16_t id = RegisterClipboardFormat(QStringLiteral("application/x-veltrum-test"));
  RegisterTreeClipboardFormat(id, &TBaseGridTreeClass, 20);
  EXPECT_NE(TClipboardFormatList::FindFormat(QStringLiteral("application/x-veltrum-test")), nullptr);
}

TEST_F(ClipboardFormats, FindIgnoresCaseAndPrefersTheLaterEntry) {
  std::uint16_t first = RegisterTreeClipboardFormat(QStringLiteral("CSV"), &TBaseGridTreeClass, 10);
  RegisterTreeClipboardFormat(QStringLiteral("CSV"), &TCustomGridStringTreeClass, 20);
  std::uint16_t fmt = 0;
  EXPECT_EQ(TClipboardFormatList::FindFormat(QStringLiteral("csv"), fmt), &TCustomGridStringTreeClass);
  EXPECT_EQ(fmt, first);  // the same name always has the same id
  EXPECT_EQ(TClipboardFormatList::FindFormat(QStringLiteral("nothing")), nullptr);
}

TEST_F(ClipboardFormats, AllowedListsAndPriorityOrder) {
  for (auto [name, priority] : {std::pair{"P90", 90u}, std::pair{"P50", 50u}, std::pair{"P100", 100u}})
    RegisterTreeClipboardFormat(QString::fromLatin1(name), &TBaseGridTreeClass, priority);
  QStringList names;
  TClipboardFormatList::EnumerateFormats(&TGridDrawTreeClass, names);
  EXPECT_EQ(names, (QStringList{"P50", "P90", "P100"}));

  TFormatEtcArray formats;
  QStringList empty;
  TClipboardFormatList::EnumerateFormats(&TGridDrawTreeClass, formats, &empty);
  EXPECT_TRUE(formats.empty());
  TClipboardFormatList::EnumerateFormats(&TGridDrawTreeClass, formats, nullptr);
  EXPECT_EQ(formats.size(), 3u);
  QStringList one{"P90"};
  TClipboardFormatList::EnumerateFormats(&TGridDrawTreeClass, formats, &one);
  ASSERT_EQ(formats.size(), 1u);
  EXPECT_EQ(formats[0].tymed, TYMED_HGLOBAL);
  EXPECT_EQ(formats[0].lindex, -1);
  // A class that is no descendant of the entry's class gets nothing.
  RegisterTreeClipboardFormat(QStringLiteral("S"), &TCustomGridStringTreeClass, 1);
  names.clear();
  TClipboardFormatList::EnumerateFormats(&TGridDrawTreeClass, names);
  EXPECT_FALSE(names.contains("S"));
}

// A tree's allowed names are compared without regard to case, as the registry's are:
// a name is kept once, and a format allowed in any case is offered.
TEST_F(ClipboardFormats, ATreesAllowedNamesIgnoreCase) {
  TGridDrawTree tree;
  TClipboardFormatList::Clear();  // the first tree registers the tree formats
  RegisterTreeClipboardFormat(QStringLiteral("CSV"), &TBaseGridTreeClass, 10);
  RegisterTreeClipboardFormat(QStringLiteral("HTML Format"), &TBaseGridTreeClass, 20);
  tree.SetClipboardFormats({QStringLiteral("csv"), QStringLiteral("CSV"), QStringLiteral("html format")});
  EXPECT_EQ(tree.ClipboardFormats().Count(), 2);
  EXPECT_GE(tree.ClipboardFormats().IndexOf(QStringLiteral("Csv")), 0);
  TFormatEtcArray offered;
  TClipboardFormatList::EnumerateFormats(tree.ClassType(), offered, &tree.ClipboardFormats().Names());
  EXPECT_EQ(offered.size(), 2u);
}

TEST(ClipboardFormatNames, MimeMapping) {
  EXPECT_EQ(ClipboardFormatOfMimeType(QStringLiteral("text/uri-list")), CF_HDROP);
  EXPECT_EQ(MimeTypeOfClipboardFormat(CF_HDROP), "text/uri-list");
  std::uint16_t id = RegisterClipboardFormat(QStringLiteral("application/x-grid-tree-data"));
  EXPECT_GE(id, FirstRegisteredFormat);
  EXPECT_EQ(RegisterClipboardFormat(QStringLiteral("Application/X-Grid-Tree-Data")), id);
  EXPECT_EQ(ClipboardFormatOfMimeType(QStringLiteral("application/x-grid-tree-data")), id);
  EXPECT_EQ(GetClipboardFormatName(id), "application/x-grid-tree-data");
  EXPECT_EQ(GetClipboardFormatName(0xFFFF), QString());
  EXPECT_EQ(RegisterClipboardFormat(QString()), 0);
}

}  // namespace
}  // namespace veltrum::grid
