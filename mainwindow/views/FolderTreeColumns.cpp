#include "mainwindow/views/FolderTreeColumns.h"

#include <array>

#include "localisation/TextCatalog.h"
#include "mainwindow/formatting/RecordText.h"
#include "mainwindow/formatting/SizeFormat.h"
#include "mainwindow/views/ViewRows.h"
#include "scan/RecordCounts.h"

namespace veltrum::mainwindow {
namespace {

using scan::FieldValue;
using scan::TMFT_RECORD;
using grid::taLeftJustify;
using grid::taRightJustify;
using enum TColumnContent;
using enum TColumnSizing;

QString Name(const TMFT_RECORD& record) {
  const std::u16string_view name = scan::RecordName(record);
  return QString(reinterpret_cast<const QChar*>(name.data()), static_cast<qsizetype>(name.size()));
}

QString FullPath(const TMFT_RECORD& record) { return QString::fromStdU16String(scan::GetFullPath(&record)); }

QString GroupingText(const TMFT_RECORD& record, const TCellFormat& format) {
  const std::int32_t files = FieldValue(record.ThisFolderNumFiles);
  const QString phrase = l10n::Translate(files == 1 ? QStringLiteral("file in") : QStringLiteral("files in"));
  return QStringLiteral("[%1 %2 %3]").arg(formatting::FormatCount(files, format.Locale), phrase, FullPath(record));
}

// Counts show for folders only, marked "≥" as the sizes are where not all was read.
QString FolderCount(const TFolderCell& cell, std::uint64_t count, const TCellFormat& format) {
  const TMFT_RECORD& record = *cell.Data.MFTRecord;
  if (!scan::IsFolder(record) || ShowsNoFigures(record)) return QString();
  const QString text = formatting::FormatCount(static_cast<double>(count), format.Locale);
  return formatting::AsLowerBound(text, scan::TotalsAreLowerBound(record));
}

std::uint64_t Files(const TMFT_RECORD& r) { return static_cast<std::uint32_t>(FieldValue(r.SubFoldersNumFiles)); }
std::uint64_t Folders(const TMFT_RECORD& r) { return static_cast<std::uint32_t>(FieldValue(r.SubFoldersNumDirs)); }
std::uint64_t Items(const TMFT_RECORD& r) { return Files(r) + Folders(r); }
// Shares and sizes sort by the record's total, also for a hard-link copy.
std::uint64_t Total(const TMFT_RECORD& r) { return scan::SubtreeTotal(r, false); }

double ShownDate(const TTreeNodeData& data) {
  return data.GroupFlag ? data.MaxModifiedDate : FieldValue(data.MFTRecord->ModifiedDate);
}

int ByDate(const TTreeNodeData& a, const TTreeNodeData& b) {
  const double l = ShownDate(a), r = ShownDate(b);
  return l > r ? 1 : (l < r ? -1 : 0);
}

constexpr std::array<TFolderTreeColumn, 9> kFolderTreeColumns = {{
    {{tree_column::Name, l10n::TranslatedLater("Folder"), 0, 227, taLeftJustify, Words, Normal, true},
     [](const TFolderCell& cell, const TCellFormat& format) {
       const TMFT_RECORD& record = *cell.Data.MFTRecord;
       if (cell.Data.GroupFlag) return GroupingText(record, format);
       const QString name = IsScanRoot(cell.Data) ? FullPath(record) : Name(record);
       if (scan::IsCutShort(record) && scan::IsNotRead(record)) return name + u' ' + l10n::Translate(QStringLiteral("(not read: scan cancelled)"));
       if (scan::IsNotRead(record)) return name + u' ' + l10n::Translate(QStringLiteral("(could not be read)"));
       if (scan::IsMountPoint(record)) return name + u' ' + l10n::Translate(QStringLiteral("(mount point)"));
       return name;
     },
     nullptr, nullptr},
    // xgettext:no-c-format
    {{tree_column::Percent, l10n::TranslatedLater("% of Parent"), 1, 81, taRightJustify, Figures, Normal, false},
     [](const TFolderCell& cell, const TCellFormat& format) {
       if (ShowsNoFigures(*cell.Data.MFTRecord)) return QString();
       return formatting::FormatPercent(PercentOfParent(cell.Data, cell.Parent, format.AllocatedSort), format.Locale);
     },
     Total, nullptr},
    {{tree_column::Size, l10n::TranslatedLater("Size"), 2, 90, taRightJustify, Figures, Normal, false},
     [](const TFolderCell& cell, const TCellFormat& format) { return SizeCellText(*cell.Data.MFTRecord, format); },
     Total, nullptr},
    {{tree_column::Files, l10n::TranslatedLater("Files"), 5, 70, taRightJustify, Figures, Normal, false},
     [](const TFolderCell& cell, const TCellFormat& format) {
       return FolderCount(cell, Files(*cell.Data.MFTRecord), format);
     },
     Files, nullptr},
    {{tree_column::Modified, l10n::TranslatedLater("Modified"), 7, 140, taLeftJustify, Figures, Normal, false},
     [](const TFolderCell& cell, const TCellFormat& format) {
       return formatting::FormatRecordDate(ShownDate(cell.Data), format.Dates);
     },
     nullptr, ByDate},
    {{tree_column::Attributes, l10n::TranslatedLater("Attributes"), 8, 70, taLeftJustify, Words, Collapsible, true},
     [](const TFolderCell& cell, const TCellFormat&) {
       return cell.Data.GroupFlag || IsScanRoot(cell.Data)
                  ? QString()
                  : formatting::AttribToStr(FieldValue(cell.Data.MFTRecord->DOSAttrib));
     },
     [](const TMFT_RECORD& r) -> std::uint64_t { return FieldValue(r.DOSAttrib); }, nullptr},
    {{tree_column::Folders, l10n::TranslatedLater("Folders"), 6, 60, taRightJustify, Figures, Normal, false},
     [](const TFolderCell& cell, const TCellFormat& format) {
       return FolderCount(cell, Folders(*cell.Data.MFTRecord), format);
     },
     Folders, nullptr},
    {{tree_column::Items, l10n::TranslatedLater("Items"), 4, 60, taRightJustify, Figures, Normal, false},
     [](const TFolderCell& cell, const TCellFormat& format) {
       return FolderCount(cell, Items(*cell.Data.MFTRecord), format);
     },
     Items, nullptr},
    {{tree_column::Allocated, l10n::TranslatedLater("Allocated"), 3, 90, taRightJustify, Figures, Normal, false},
     [](const TFolderCell& cell, const TCellFormat& format) {
       return AllocatedCellText(*cell.Data.MFTRecord, format);
     },
     [](const TMFT_RECORD& r) { return scan::SubtreeTotal(r, true); }, nullptr},
}};

static_assert(IsColumnTable(kFolderTreeColumns), "ids are places (stored settings are keyed by them), positions a permutation");

}  // namespace

std::span<const TFolderTreeColumn> FolderTreeColumns() { return kFolderTreeColumns; }

QString FolderTreeCellText(const TFolderCell& cell, int column, const TCellFormat& format) {
  const std::span<const TFolderTreeColumn> columns = FolderTreeColumns();
  if (cell.Data.MFTRecord == nullptr || column < 0 || column >= static_cast<int>(columns.size())) return {};
  return columns[static_cast<std::size_t>(column)].Text(cell, format);
}

int CompareFolderNodes(const TTreeNodeData& left, const TTreeNodeData& right, int column) {
  if (left.MFTRecord == nullptr || right.MFTRecord == nullptr) return 0;
  int result = 0;
  const std::span<const TFolderTreeColumn> columns = FolderTreeColumns();
  if (column >= 0 && column < static_cast<int>(columns.size())) {
    const TFolderTreeColumn& sorted = columns[static_cast<std::size_t>(column)];
    if (sorted.SortKey) {
      result = CompareSortKeys(sorted.SortKey(*left.MFTRecord), sorted.SortKey(*right.MFTRecord));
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

}  // namespace veltrum::mainwindow
