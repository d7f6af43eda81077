#include "mainwindow/ViewRows.h"

#include "localisation/TextCatalog.h"
#include "mainwindow/Theme.h"
#include "mainwindow/formatting/HlsColor.h"
#include "mainwindow/formatting/RecordText.h"
#include "scan/ScanError.h"

namespace veltrum::mainwindow {
namespace {

using scan::FieldValue;

float Share(std::uint64_t part, std::uint64_t whole) {
  return whole == 0 ? 0.0f : static_cast<float>(part) / static_cast<float>(whole) * 100.0f;
}

int Order(std::uint64_t a, std::uint64_t b) { return a > b ? 1 : (a < b ? -1 : 0); }
int Order(double a, double b) { return a > b ? 1 : (a < b ? -1 : 0); }

QString Parenthesised(const QString& text) { return QStringLiteral("(") + text + QStringLiteral(")"); }

QString Name(const scan::TMFT_RECORD& record) {
  const std::u16string_view name = scan::RecordName(record);
  return QString(reinterpret_cast<const QChar*>(name.data()), static_cast<qsizetype>(name.size()));
}

QString FullPath(const scan::TMFT_RECORD& record) { return QString::fromStdU16String(scan::GetFullPath(&record)); }

// A folder the scan did not read whole, or did not enter, says so beside its name.
QString MarkedName(const scan::TMFT_RECORD& record, const QString& name) {
  if (scan::IsNotRead(record)) return name + u' ' + l10n::Translate(QStringLiteral("(could not be read)"));
  if (scan::IsMountPoint(record)) return name + u' ' + l10n::Translate(QStringLiteral("(mount point)"));
  return name;
}

QString GroupingText(const scan::TMFT_RECORD& record, const TCellFormat& format) {
  const std::int32_t files = FieldValue(record.ThisFolderNumFiles);
  const QString phrase = l10n::Translate(files == 1 ? QStringLiteral("file in") : QStringLiteral("files in"));
  return QStringLiteral("[%1 %2 %3]").arg(formatting::FormatCount(files, format.Locale), phrase, FullPath(record));
}

const scan::TMFT_RECORD* TopAncestor(const scan::TMFT_RECORD* record) {
  // Bounded like the engine's own parent walks: a looping chain cannot hang the sort.
  for (int steps = 0; record->ParentMFTRec != nullptr && steps < 4096; ++steps) record = record->ParentMFTRec;
  return record;
}

int CompareByTreeName(const scan::TMFT_RECORD& a, const scan::TMFT_RECORD& b) {
  try {
    return scan::CompareTreeOrderByName(&a, &b);
  } catch (const scan::EScanError&) {
    // Records of two targets share no folder: the targets' names decide.
    return scan::CompareNamesUpcase(TopAncestor(&a)->Filename, TopAncestor(&b)->Filename);
  }
}

std::uint64_t FolderSortKey(const scan::TMFT_RECORD& r, int column) {
  switch (column) {
    case tree_column::Files: return static_cast<std::uint32_t>(FieldValue(r.SubFoldersNumFiles));
    case tree_column::Attributes: return FieldValue(r.DOSAttrib);
    case tree_column::Folders: return static_cast<std::uint32_t>(FieldValue(r.SubFoldersNumDirs));
    case tree_column::Items:
      return static_cast<std::uint64_t>(static_cast<std::uint32_t>(FieldValue(r.SubFoldersNumFiles))) +
             static_cast<std::uint32_t>(FieldValue(r.SubFoldersNumDirs));
    default: return scan::SubtreeTotal(r, column == tree_column::Allocated);
  }
}

}  // namespace

QString SizeCellText(const scan::TMFT_RECORD& record, const TCellFormat& format) {
  return formatting::FormatTotalSize(scan::ShownSize(record), scan::TotalsAreLowerBound(record), format.Size,
                                     format.Locale);
}

QString AllocatedCellText(const scan::TMFT_RECORD& record, const TCellFormat& format) {
  const QString text = formatting::FormatTotalSize(scan::ShownAllocated(record), scan::TotalsAreLowerBound(record),
                                                   format.Size, format.Locale);
  return scan::IsUncountedName(record) ? Parenthesised(text) : text;
}

bool IsScanRoot(const TTreeNodeData& data) {
  return data.MFTRecord != nullptr && data.MFTRecord->ParentMFTRec == nullptr && data.GroupFlag == 0;
}

float PercentOfParent(grid::TBaseGridTree& tree, grid::PGridNode node, bool allocated) {
  const TTreeNodeData* data = NodeData(tree, node);
  if (data == nullptr || data->MFTRecord == nullptr || data->MFTRecord->Deleted) return 0.0f;
  const scan::TMFT_RECORD* parent = data->ParentMFTRecord;
  if (parent == nullptr) return 100.0f;
  const TTreeNodeData* parentData = NodeData(tree, node->Parent);
  const bool underGrouping = parentData != nullptr && parentData->GroupFlag != 0;
  const std::uint64_t whole =
      underGrouping ? scan::OwnFilesTotal(*parent, allocated) : scan::SubtreeTotal(*parent, allocated);
  return Share(scan::ShownTotal(*data->MFTRecord, allocated), whole);
}

float PercentOfDrive(const scan::TMFT_RECORD& record, const scan::TMFT_RECORD* root, bool allocated) {
  if (record.Deleted || root == nullptr) return 0.0f;
  return Share(scan::ShownTotal(record, allocated), scan::SubtreeTotal(*root, allocated));
}

QString FolderTreeCellText(grid::TBaseGridTree& tree, grid::PGridNode node, int column, const TCellFormat& format) {
  const TTreeNodeData* data = NodeData(tree, node);
  if (data == nullptr || data->MFTRecord == nullptr) return {};
  const scan::TMFT_RECORD& record = *data->MFTRecord;
  const bool folder = scan::IsFolder(record);
  switch (column) {
    case tree_column::Name: {
      if (data->GroupFlag) return GroupingText(record, format);
      return MarkedName(record, IsScanRoot(*data) ? FullPath(record) : Name(record));
    }
    case tree_column::Percent:
      return formatting::FormatPercent(PercentOfParent(tree, node, format.AllocatedSort), format.Locale);
    case tree_column::Size: return SizeCellText(record, format);
    case tree_column::Files:
      return folder ? formatting::FormatCount(FieldValue(record.SubFoldersNumFiles), format.Locale) : QString();
    case tree_column::Folders:
      return folder ? formatting::FormatCount(FieldValue(record.SubFoldersNumDirs), format.Locale) : QString();
    case tree_column::Items:
      return folder ? formatting::FormatCount(static_cast<double>(FieldValue(record.SubFoldersNumFiles)) +
                                                  FieldValue(record.SubFoldersNumDirs),
                                              format.Locale)
                    : QString();
    case tree_column::Modified:
      return formatting::FormatRecordDate(data->GroupFlag ? data->MaxModifiedDate : FieldValue(record.ModifiedDate),
                                          format.Locale);
    case tree_column::Attributes:
      return data->GroupFlag || IsScanRoot(*data) ? QString() : formatting::AttribToStr(FieldValue(record.DOSAttrib));
    case tree_column::Allocated: return AllocatedCellText(record, format);
    default: return {};
  }
}

QString FolderTreeRowHint(grid::TBaseGridTree& tree, grid::PGridNode node) {
  const TTreeNodeData* data = NodeData(tree, node);
  if (data == nullptr || data->MFTRecord == nullptr || data->GroupFlag || !scan::IsMountPoint(*data->MFTRecord))
    return {};
  return l10n::Translate(QStringLiteral("Another file system is mounted here; it was not scanned. Scan this folder to see what it holds."));
}

int CompareFolderNodes(grid::TBaseGridTree& tree, grid::PGridNode a, grid::PGridNode b, int column) {
  const TTreeNodeData* left = NodeData(tree, a);
  const TTreeNodeData* right = NodeData(tree, b);
  if (left == nullptr || right == nullptr || left->MFTRecord == nullptr || right->MFTRecord == nullptr) return 0;
  const auto byName = [&] {
    if (left->GroupFlag) return 1;
    if (right->GroupFlag) return -1;
    return static_cast<int>(scan::CompareNamesUpcase(left->MFTRecord->Filename, right->MFTRecord->Filename));
  };
  if (column == tree_column::Name) return byName();
  int result = 0;
  if (column == tree_column::Modified) {
    const double l = left->GroupFlag ? left->MaxModifiedDate : FieldValue(left->MFTRecord->ModifiedDate);
    const double r = right->GroupFlag ? right->MaxModifiedDate : FieldValue(right->MFTRecord->ModifiedDate);
    result = Order(l, r);
  } else {
    result = Order(FolderSortKey(*left->MFTRecord, column), FolderSortKey(*right->MFTRecord, column));
  }
  return result != 0 ? result : byName();
}

bool FolderNodeSortKey(grid::TBaseGridTree& tree, grid::PGridNode node, int column, std::uint64_t& key) {
  const TTreeNodeData* data = NodeData(tree, node);
  if (data == nullptr || data->MFTRecord == nullptr) return false;
  if (column == tree_column::Name || column == tree_column::Modified) return false;
  key = FolderSortKey(*data->MFTRecord, column);
  return true;
}

int CompareFileRecords(const scan::TMFT_RECORD& a, const scan::TMFT_RECORD& b, int column) {
  int result = 0;
  switch (column) {
    case list_column::Name: return CompareByTreeName(a, b);
    case list_column::Modified:
      result = Order(FieldValue(a.ModifiedDate), FieldValue(b.ModifiedDate));
      return result != 0 ? result : static_cast<int>(scan::CompareNamesUpcase(a.Filename, b.Filename));
    case list_column::Attributes:
      result = Order(std::uint64_t{FieldValue(a.DOSAttrib)}, std::uint64_t{FieldValue(b.DOSAttrib)});
      break;
    default: {
      const bool allocated = column == list_column::Allocated;
      result = Order(scan::SubtreeTotal(a, allocated), scan::SubtreeTotal(b, allocated));
      break;
    }
  }
  return result != 0 ? result : CompareByTreeName(a, b);
}

toolkit::TColor BarColor(int level, bool dark) {
  static constexpr toolkit::TColor kBase[6] = {0xFFD4CD, 0xFFC9BB, 0xFFBEA9, 0xFFB497, 0xFFAA85, 0xFFA073};
  const toolkit::TColor light = kBase[((level % 6) + 6) % 6] - 0x3030;
  return dark ? formatting::ScaleLuminance(ColorToGrey(light), 0.7) : light;
}

}  // namespace veltrum::mainwindow
