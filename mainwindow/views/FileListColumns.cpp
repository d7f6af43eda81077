#include "mainwindow/views/FileListColumns.h"

#include <array>

#include "localisation/TextCatalog.h"
#include "mainwindow/detail/EnglishText.h"
#include "mainwindow/formatting/RecordText.h"
#include "mainwindow/views/ViewRows.h"
#include "scan/RecordCounts.h"
#include "scan/ScanError.h"

namespace veltrum::mainwindow {
namespace {

using scan::FieldValue;
using scan::TMFT_RECORD;

using grid::taLeftJustify;
using grid::taRightJustify;
using enum TColumnContent;
using enum TColumnSizing;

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

std::uint64_t RecordTotal(const TMFT_RECORD& record) { return scan::SubtreeTotal(record, false); }

int ByDateThenName(const TMFT_RECORD& a, const TMFT_RECORD& b) {
  const double l = FieldValue(a.ModifiedDate), r = FieldValue(b.ModifiedDate);
  if (l != r) return l > r ? 1 : -1;
  return static_cast<int>(scan::CompareNamesUpcase(a.Filename, b.Filename));
}

constexpr std::array<TFileListColumn, 6> kFileListColumns = {{
    {{list_column::Name, l10n::TranslatedLater("File Name"), 0, 530, taLeftJustify, Words, Normal, true},
     [](const TMFT_RECORD& record, const TMFT_RECORD*, const TCellFormat&) {
       return QString::fromStdU16String(scan::GetFullPath(&record));
     },
     nullptr, nullptr},
    {{list_column::Percent, l10n::TranslatedLater("Percent of Drive"), 1, 110, taRightJustify, Figures, Normal, false},
     [](const TMFT_RECORD& record, const TMFT_RECORD* root, const TCellFormat& format) {
       if (ShowsNoFigures(record)) return QString();
       return formatting::FormatPercent(PercentOfDrive(record, root, format.AllocatedSort), format.Locale);
     },
     RecordTotal, nullptr},
    {{list_column::Size, l10n::TranslatedLater("Size"), 2, 100, taRightJustify, Figures, Normal, false},
     [](const TMFT_RECORD& record, const TMFT_RECORD*, const TCellFormat& format) {
       return SizeCellText(record, format);
     },
     RecordTotal, nullptr},
    {{list_column::Modified, l10n::TranslatedLater("Modified"), 4, 140, taLeftJustify, Figures, Normal, false},
     [](const TMFT_RECORD& record, const TMFT_RECORD*, const TCellFormat& format) {
       return formatting::FormatRecordDate(FieldValue(record.ModifiedDate), format.Dates);
     },
     nullptr, ByDateThenName},
    {{list_column::Attributes, l10n::TranslatedLater("Attributes"), 5, 68, taLeftJustify, Words, Collapsible, true},
     [](const TMFT_RECORD& record, const TMFT_RECORD*, const TCellFormat&) {
       return formatting::AttribToStr(FieldValue(record.DOSAttrib));
     },
     [](const TMFT_RECORD& record) -> std::uint64_t { return FieldValue(record.DOSAttrib); }, nullptr},
    {{list_column::Allocated, l10n::TranslatedLater("Allocated"), 3, 100, taRightJustify, Figures, Normal, false},
     [](const TMFT_RECORD& record, const TMFT_RECORD*, const TCellFormat& format) {
       return AllocatedCellText(record, format);
     },
     [](const TMFT_RECORD& record) { return scan::SubtreeTotal(record, true); }, nullptr},
}};
static_assert(IsColumnTable(kFileListColumns), "ids are places (stored settings are keyed by them), positions a permutation");

}  // namespace

std::span<const TFileListColumn> FileListColumns() { return kFileListColumns; }

QString FileListCellText(const scan::TMFT_RECORD& record, int column, const scan::TMFT_RECORD* root,
                         const TCellFormat& format) {
  if (column < 0 || column >= static_cast<int>(kFileListColumns.size())) return {};
  return kFileListColumns[static_cast<std::size_t>(column)].Text(record, root, format);
}

int CompareFileRecords(const scan::TMFT_RECORD& a, const scan::TMFT_RECORD& b, int column) {
  int result = 0;
  const std::span<const TFileListColumn> columns = FileListColumns();
  if (column >= 0 && column < static_cast<int>(columns.size())) {
    const TFileListColumn& sorted = columns[static_cast<std::size_t>(column)];
    if (sorted.SortKey) {
      result = CompareSortKeys(sorted.SortKey(a), sorted.SortKey(b));
    } else if (sorted.Compare) {
      result = sorted.Compare(a, b);
    }
  }
  return result != 0 ? result : CompareByTreeName(a, b);
}

QString FileListPercentTitle(bool ofFolder) {
  if (!ofFolder) return T("Percent of Drive");
  // xgettext:no-c-format
  return T("% of Folder");
}

}  // namespace veltrum::mainwindow
