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

QString Parenthesised(const QString& text) { return QStringLiteral("(") + text + QStringLiteral(")"); }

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

}  // namespace

bool ShowsNoFigures(const scan::TMFT_RECORD& record) { return scan::IsMountPoint(record); }

QString SizeCellText(const scan::TMFT_RECORD& record, const TCellFormat& format) {
  if (ShowsNoFigures(record)) return {};
  return formatting::FormatTotalSize(scan::ShownSize(record), scan::TotalsAreLowerBound(record), format.Size,
                                     format.Locale);
}

QString AllocatedCellText(const scan::TMFT_RECORD& record, const TCellFormat& format) {
  if (ShowsNoFigures(record)) return {};
  const QString text = formatting::FormatTotalSize(scan::ShownAllocated(record), scan::TotalsAreLowerBound(record),
                                                   format.Size, format.Locale);
  return scan::IsUncountedName(record) ? Parenthesised(text) : text;
}

bool IsScanRoot(const TTreeNodeData& data) {
  return data.MFTRecord != nullptr && data.MFTRecord->ParentMFTRec == nullptr && data.GroupFlag == 0;
}

float PercentOfParent(const TTreeNodeData& data, const TTreeNodeData* parentData, bool allocated) {
  if (data.MFTRecord == nullptr || data.MFTRecord->Deleted) return 0.0f;
  const scan::TMFT_RECORD* parent = data.ParentMFTRecord;
  if (parent == nullptr) return 100.0f;
  const bool underGrouping = parentData != nullptr && parentData->GroupFlag != 0;
  const std::uint64_t whole =
      underGrouping ? scan::OwnFilesTotal(*parent, allocated) : scan::SubtreeTotal(*parent, allocated);
  return Share(scan::ShownTotal(*data.MFTRecord, allocated), whole);
}

float PercentOfDrive(const scan::TMFT_RECORD& record, const scan::TMFT_RECORD* root, bool allocated) {
  if (record.Deleted || root == nullptr) return 0.0f;
  return Share(scan::ShownTotal(record, allocated), scan::SubtreeTotal(*root, allocated));
}

QString FolderTreeCellText(const TFolderCell& cell, int column, const TCellFormat& format) {
  const std::span<const TFolderTreeColumn> columns = FolderTreeColumns();
  if (cell.Data.MFTRecord == nullptr || column < 0 || column >= static_cast<int>(columns.size())) return {};
  return columns[static_cast<std::size_t>(column)].Text(cell, format);
}

QString FolderTreeRowHint(const TTreeNodeData& data) {
  if (data.MFTRecord == nullptr || data.GroupFlag || !scan::IsMountPoint(*data.MFTRecord)) return {};
  return l10n::Translate(QStringLiteral("Another file system is mounted here; it was not scanned. Scan this folder to see what it holds."));
}

int CompareFolderNodes(const TTreeNodeData& left, const TTreeNodeData& right, int column) {
  if (left.MFTRecord == nullptr || right.MFTRecord == nullptr) return 0;
  int result = 0;
  const std::span<const TFolderTreeColumn> columns = FolderTreeColumns();
  if (column >= 0 && column < static_cast<int>(columns.size())) {
    const TFolderTreeColumn& sorted = columns[static_cast<std::size_t>(column)];
    if (sorted.SortKey) {
      result = Order(sorted.SortKey(*left.MFTRecord), sorted.SortKey(*right.MFTRecord));
    } else if (sorted.Compare) {
      result = sorted.Compare(left, right);
    }
  }
  if (result != 0) return result;
  // By name: grouping nodes after their sibling folders.
  if (left.GroupFlag) return 1;
  if (right.GroupFlag) return -1;
  return static_cast<int>(scan::CompareNamesUpcase(left.MFTRecord->Filename, right.MFTRecord->Filename));
}

bool FolderNodeSortKey(const TTreeNodeData& data, int column, std::uint64_t& key) {
  const std::span<const TFolderTreeColumn> columns = FolderTreeColumns();
  if (data.MFTRecord == nullptr || column < 0 || column >= static_cast<int>(columns.size())) return false;
  const TFolderTreeColumn& sorted = columns[static_cast<std::size_t>(column)];
  if (!sorted.SortKey) return false;
  key = sorted.SortKey(*data.MFTRecord);
  return true;
}

int CompareFileRecords(const scan::TMFT_RECORD& a, const scan::TMFT_RECORD& b, int column) {
  int result = 0;
  const std::span<const TFileListColumn> columns = FileListColumns();
  if (column >= 0 && column < static_cast<int>(columns.size())) {
    const TFileListColumn& sorted = columns[static_cast<std::size_t>(column)];
    if (sorted.SortKey) {
      result = Order(sorted.SortKey(a), sorted.SortKey(b));
    } else if (sorted.Compare) {
      result = sorted.Compare(a, b);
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
