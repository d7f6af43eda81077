// The folder tree's and the file list's cell texts and sort order over a small fixture
// tree loaded into a tree-grid: sizes, counts, percentages (of the folder's own files
// below a grouping node, allocated when sorted by "Allocated"), hard-link copies,
// deleted records and where grouping nodes sort.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>

#include <algorithm>

#include "../treemap/RecordFixture.h"
#include "../window/WindowFixture.h"
#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/gridview/ViewHeader.h"
#include "mainwindow/shared/Theme.h"
#include "mainwindow/treemap/FileTypeColumns.h"
#include "mainwindow/views/FileListColumns.h"
#include "mainwindow/views/FolderTreeColumns.h"
#include "mainwindow/views/FolderTreeRows.h"
#include "mainwindow/views/TreeLoading.h"
#include "mainwindow/views/ViewPainting.h"
#include "mainwindow/views/ViewRows.h"

namespace veltrum::mainwindow {
namespace {

using treemap::testing::RecordFixture;

// "/r": folder "big" (five files of 100..1000 bytes, so a grouping node, and "sub" with
// s.bin of 6000), folder "small" (one.txt 50, a hidden and compressed file; a hard-link
// copy hl.txt; a deleted gone.tmp).
class ViewRows : public ::testing::Test {
 protected:
  void SetUp() override {
    test::Application();
    root_ = fixture_.Folder(u"/r", nullptr);
    big_ = fixture_.Folder(u"big", root_);
    for (const auto& [name, size] : {std::pair{u"f1", 100}, {u"f2", 200}, {u"f3", 300}, {u"f4", 400}, {u"f5", 1000}})
      fixture_.File(name, big_, size);
    fixture_.File(u"s.bin", fixture_.Folder(u"sub", big_), 6000);
    small_ = fixture_.Folder(u"small", root_);
    one_ = fixture_.File(u"one.txt", small_, 50);
    one_->DOSAttrib = 0x823;
    hardLink_ = fixture_.File(u"hl.txt", small_, 70);
    gone_ = fixture_.File(u"gone.tmp", small_, 10);
    fixture_.Total();
    big_->ThisFolderTotSize = 2000;
    big_->ThisFolderTotSizeAlloc = 5 * 4096;
    hardLink_->DoNotCountFlag = true;
    gone_->Deleted = true;
    view_.SetNodeDataSize(static_cast<int>(sizeof(TTreeNodeData)));
    InstallRowNodes(view_, fileNodes_);
    AddTargetNode(view_, root_);
    view_.OnCompareNodes = [](grid::TBaseGridTree* tree, grid::PGridNode a, grid::PGridNode b,
                              grid::TColumnIndex column, int& result) {
      result = CompareFolderNodes(*tree, a, b, column);
    };
    format_.Locale = QLocale(QLocale::English, QLocale::UnitedStates);
  }
  grid::PGridNode Node(std::u16string_view path) { return FindNodeByPath(view_, path); }
  QString Text(grid::PGridNode node, int column) { return FolderTreeCellText(view_, node, column, format_); }
  grid::PGridNode Grouping() {
    for (auto child = view_.GetFirstChild(Node(u"/r/big")); child; child = view_.GetNextSiblingNoInit(child)) {
      if (NodeData(view_, child)->GroupFlag) return child;
    }
    return nullptr;
  }
  std::vector<QString> ChildNames(grid::PGridNode parent) {
    std::vector<QString> names;
    for (auto child = view_.GetFirstChild(parent); child; child = view_.GetNextSiblingNoInit(child))
      names.push_back(Text(child, tree_column::Name));
    return names;
  }

  RecordFixture fixture_;
  scan::PMFT_RECORD root_, big_, small_, one_, hardLink_, gone_;
  std::unique_ptr<TTreeGridView> owned_ = (test::Application(), std::make_unique<TTreeGridView>());
  TTreeGridView& view_ = (AddDesignedColumns(*owned_, ColumnLayouts(FolderTreeColumns())), *owned_);
  TFileNodes fileNodes_;
  TCellFormat format_;
};

TEST_F(ViewRows, FolderTreeColumnTexts) {
  const grid::PGridNode root = Node(u"/r");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(Text(root, tree_column::Name), "/r");
  EXPECT_EQ(Text(root, tree_column::Percent), "100.0 %");
  EXPECT_EQ(Text(root, tree_column::Size), "7.9 KB");  // 8,130 bytes
  EXPECT_EQ(Text(root, tree_column::Files), "9");
  EXPECT_EQ(Text(root, tree_column::Folders), "3");
  EXPECT_EQ(Text(root, tree_column::Items), "12");
  EXPECT_EQ(Text(root, tree_column::Attributes), "");
  const grid::PGridNode one = Node(u"/r/small/one.txt");
  EXPECT_EQ(Text(one, tree_column::Name), "one.txt");
  EXPECT_EQ(Text(one, tree_column::Size), "50 bytes");
  EXPECT_EQ(Text(one, tree_column::Files), "");
  EXPECT_EQ(Text(one, tree_column::Attributes), "RHAC");
  EXPECT_EQ(Text(one, tree_column::Modified), "");  // no date
  EXPECT_EQ(Text(one, tree_column::Percent), "38.5 %");  // 50 of the folder's 130
  // A hard-link copy shows its own sizes, the allocated one in parentheses.
  EXPECT_EQ(Text(Node(u"/r/small/hl.txt"), tree_column::Allocated), "(4.0 KB)");
  EXPECT_EQ(Text(Node(u"/r/small/gone.tmp"), tree_column::Percent), "0.0 %");
  const grid::PGridNode group = Grouping();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(Text(group, tree_column::Name), "[5 files in /r/big]");
  EXPECT_EQ(Text(group, tree_column::Attributes), "");
}

// A folder a partial listing left partly out says so where the pointer rests on it; a
// whole folder says nothing.
TEST(FolderTreeRowHints, AFolderListedPartly) {
  scan::TMFT_RECORD folder{};
  folder.FileRecFlags = scan::kRecordIsFolder;
  TTreeNodeData data{};
  data.MFTRecord = &folder;
  EXPECT_EQ(FolderTreeRowHint(data), QString());
  folder.FileFlags = scan::kRecordListedPartly;
  EXPECT_TRUE(FolderTreeRowHint(data).contains(QStringLiteral("lower bounds"))) << FolderTreeRowHint(data).toStdString();
}

TEST_F(ViewRows, PercentagesBelowAGroupingNodeAndTheAllocatedSwitch) {
  grid::PGridNode f5 = nullptr;
  for (auto child = view_.GetFirstChild(Grouping()); child; child = view_.GetNextSiblingNoInit(child)) {
    if (Text(child, tree_column::Name) == "f5") f5 = child;
  }
  ASSERT_NE(f5, nullptr);
  // Of the folder's own files (2,000 bytes), not of its subtree (8,000).
  EXPECT_EQ(Text(f5, tree_column::Percent), "50.0 %");
  EXPECT_EQ(Text(Grouping(), tree_column::Percent), "25.0 %");
  format_.AllocatedSort = true;  // every file takes one 4,096-byte block
  EXPECT_EQ(Text(f5, tree_column::Percent), "20.0 %");
}

TEST_F(ViewRows, GroupingNodesSortAfterFoldersByNameAscending) {
  // Sorting reaches the children of expanded nodes; the others sort as they open.
  view_.SetExpanded(Node(u"/r"), true);
  view_.SetExpanded(Node(u"/r/big"), true);
  view_.SortTree(tree_column::Name, grid::sdAscending);
  std::vector<QString> names = ChildNames(Node(u"/r/big"));
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "sub");
  view_.SortTree(tree_column::Name, grid::sdDescending);
  EXPECT_EQ(ChildNames(Node(u"/r/big")).back(), "sub");
  // By size, equal sizes fall back to the name.
  view_.SortTree(tree_column::Size, grid::sdDescending);
  EXPECT_EQ(ChildNames(Node(u"/r")), (std::vector<QString>{"big", "small"}));
}

TEST_F(ViewRows, FileListColumnTexts) {
  format_.Size.Unit = formatting::TDisplayUnit::Bytes;
  EXPECT_EQ(FileListCellText(*one_, list_column::Name, root_, format_), "/r/small/one.txt");
  EXPECT_EQ(FileListCellText(*one_, list_column::Size, root_, format_), "50");
  EXPECT_EQ(FileListCellText(*one_, list_column::Percent, root_, format_), "0.6 %");
  EXPECT_EQ(FileListCellText(*gone_, list_column::Percent, root_, format_), "0.0 %");
  EXPECT_EQ(FileListCellText(*hardLink_, list_column::Allocated, root_, format_), "(4,096)");
  // Column 0 sorts in tree order by name, across targets by the targets' names.
  RecordFixture other;
  auto* second = other.Folder(u"/a", nullptr);
  auto* file = other.File(u"zz", second, 1);
  EXPECT_LT(CompareFileRecords(*file, *one_, list_column::Name), 0);
  EXPECT_LT(CompareFileRecords(*small_, *one_, list_column::Name), 0);
}

// Selected rows stay legible in both appearances, also when the palette in force has a
// pale highlight while the dark appearance draws light text.
TEST(SelectionColours, SelectedRowsStayLegible) {
  test::Application();
  QPalette pale = DarkPalette();
  pale.setColor(QPalette::Highlight, QColor(0xD0, 0xD0, 0xD0));
  for (const QPalette& palette : {DarkPalette(), LightPalette(), pale}) {
    const toolkit::TColor dark = SelectionColorFor(true, palette);
    EXPECT_LT(toolkit::GetRValue(ColorToGrey(dark)), 128);
    EXPECT_EQ(SelectedRowTextColor(dark), QColor(Qt::white));
  }
  EXPECT_EQ(SelectedRowTextColor(SelectionColorFor(false, LightPalette())), QColor(Qt::black));
}

// The sort keys must order every pair of nodes the way the comparison does wherever the
// keys differ, or sorting on keys would give another order than the header promises.
TEST_F(ViewRows, SortKeysAgreeWithTheComparison) {
  std::vector<grid::PGridNode> nodes;
  for (auto node = view_.GetFirst(); node; node = view_.GetNext(node)) nodes.push_back(node);
  for (const int column : {tree_column::Size, tree_column::Allocated, tree_column::Files, tree_column::Folders,
                           tree_column::Items, tree_column::Attributes}) {
    for (const auto a : nodes) {
      for (const auto b : nodes) {
        std::uint64_t keyA = 0, keyB = 0;
        ASSERT_TRUE(FolderNodeSortKey(view_, a, column, keyA));
        ASSERT_TRUE(FolderNodeSortKey(view_, b, column, keyB));
        if (keyA == keyB) continue;
        EXPECT_EQ(CompareFolderNodes(view_, a, b, column) < 0, keyA < keyB) << "column " << column;
      }
    }
  }
  std::uint64_t key = 0;
  EXPECT_FALSE(FolderNodeSortKey(view_, nodes.front(), tree_column::Name, key));
  EXPECT_FALSE(FolderNodeSortKey(view_, nodes.front(), tree_column::Modified, key));
}

// The file-type table's numbers follow the display unit and locale as the other views',
// and are marked as lower bounds as theirs are where the result is not whole; a share of
// what was read is no lower bound of the whole share.
TEST(FileTypeRows, CellTexts) {
  TExtNodeData row{};
  row.Ext.Assign(".iso");
  row.Size = 3'000'000;
  row.Allocated = 3'002'368;
  row.Count = 1234;
  row.Percent = 37.5f;
  TCellFormat dynamic;
  dynamic.Locale = QLocale(QLocale::English, QLocale::UnitedStates);
  TCellFormat bytes = dynamic;
  bytes.Size.Unit = formatting::TDisplayUnit::Bytes;
  TCellFormat partial = bytes;
  partial.LowerBounds = true;
  const struct {
    int column;
    const TCellFormat& format;
    const char* text;
  } cases[] = {{ext_column::Size, dynamic, "2.9 MB"},       {ext_column::Size, bytes, "3,000,000"},
               {ext_column::Allocated, bytes, "3,002,368"}, {ext_column::Files, bytes, "1,234"},
               {ext_column::Percent, bytes, "37.5 %"},      {ext_column::Extension, bytes, ".iso"},
               {ext_column::TypeName, bytes, ""},           {ext_column::Swatch, bytes, ""},
               {7, bytes, ""},
               {ext_column::Size, partial, "\u2265 3,000,000"},   {ext_column::Allocated, partial, "\u2265 3,002,368"},
               {ext_column::Files, partial, "\u2265 1,234"},      {ext_column::Percent, partial, "37.5 %"}};
  for (const auto& c : cases)
    EXPECT_EQ(FileTypeCellText(row, c.column, c.format), QString::fromUtf8(c.text)) << c.column;
}

// A number too wide for its cell is never shown as other digits ("…9,231,104" read as a
// smaller number): whole, or marks that cannot be taken for one. Text keeps its start.
TEST_F(ViewRows, ANumberIsWholeOrMarkedNeverCut) {
  const QFontMetrics metrics{QFont()};
  const QString number = QStringLiteral("1,141,239,231,104");
  const int whole = metrics.horizontalAdvance(number);
  for (const int width : {0, 1, whole / 3, whole - 1, whole, whole + 20}) {
    const QString shown = ElidedCellText(metrics, number, width, true);
    EXPECT_TRUE(shown == number || (shown.count(u'#') == shown.size() && shown.size() <= 3))
        << width << ": " << shown.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(shown), std::max(width, 0)) << width;
  }
  EXPECT_EQ(ElidedCellText(metrics, number, whole, true), number);
  const QString name = QStringLiteral("shared library");
  EXPECT_TRUE(ElidedCellText(metrics, name, metrics.horizontalAdvance(name) / 2, false).startsWith(QStringLiteral("sh")));
}

// Words shortened behind an ellipsis fit their cell whole, the ellipsis too, at every
// width: none is drawn a pixel past it, where the cell would cut it off.
TEST_F(ViewRows, ElidedWordsFitTheirWidth) {
  QFont font;
  font.setPixelSize(12);
  const QFontMetrics metrics(font);
  for (const QString& words : {QStringLiteral("Einfaches Textdokument"), QStringLiteral("plain text document"),
                               QStringLiteral("Markdown-Dokument")}) {
    for (int width = 0; width <= metrics.horizontalAdvance(words); ++width) {
      const QString shown = ElidedCellText(metrics, words, width, false);
      EXPECT_LE(metrics.horizontalAdvance(shown), width) << shown.toStdString();
    }
  }
}

}  // namespace
}  // namespace veltrum::mainwindow
