#include "mainwindow/FileListColumns.h"

#include <array>

#include "localisation/TextCatalog.h"
#include "mainwindow/ViewRows.h"
#include "mainwindow/formatting/RecordText.h"

namespace veltrum::mainwindow {
namespace {

using scan::FieldValue;
using scan::TMFT_RECORD;

constexpr std::array<TFileListColumn, 6> kColumns = {{
    {list_column::Name, l10n::TranslatedLater("File Name"), 420, grid::taLeftJustify, false,
     [](const TMFT_RECORD& record, const TMFT_RECORD*, const TCellFormat&) {
       return QString::fromStdU16String(scan::GetFullPath(&record));
     }},
    {list_column::Percent, l10n::TranslatedLater("Percent of Drive"), 110, grid::taRightJustify, false,
     [](const TMFT_RECORD& record, const TMFT_RECORD* root, const TCellFormat& format) {
       return formatting::FormatPercent(PercentOfDrive(record, root, format.AllocatedSort), format.Locale);
     }},
    {list_column::Size, l10n::TranslatedLater("Size"), 90, grid::taRightJustify, false,
     [](const TMFT_RECORD& record, const TMFT_RECORD*, const TCellFormat& format) {
       return SizeCellText(record, format);
     }},
    {list_column::Modified, l10n::TranslatedLater("Modified"), 150, grid::taLeftJustify, false,
     [](const TMFT_RECORD& record, const TMFT_RECORD*, const TCellFormat& format) {
       return formatting::FormatRecordDate(FieldValue(record.ModifiedDate), format.Locale);
     }},
    {list_column::Attributes, l10n::TranslatedLater("Attributes"), 80, grid::taLeftJustify, true,
     [](const TMFT_RECORD& record, const TMFT_RECORD*, const TCellFormat&) {
       return formatting::AttribToStr(FieldValue(record.DOSAttrib));
     }},
    {list_column::Allocated, l10n::TranslatedLater("Allocated"), 90, grid::taRightJustify, false,
     [](const TMFT_RECORD& record, const TMFT_RECORD*, const TCellFormat& format) {
       return AllocatedCellText(record, format);
     }},
}};

constexpr bool IdsArePlaces() {
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    if (kColumns[i].Id != static_cast<int>(i)) return false;
  }
  return true;
}
static_assert(IdsArePlaces(), "a column's id is its place: the stored column settings are keyed by it");

}  // namespace

std::span<const TFileListColumn> FileListColumns() { return kColumns; }

QString FileListCellText(const scan::TMFT_RECORD& record, int column, const scan::TMFT_RECORD* root,
                         const TCellFormat& format) {
  if (column < 0 || column >= static_cast<int>(kColumns.size())) return {};
  return kColumns[static_cast<std::size_t>(column)].Text(record, root, format);
}

}  // namespace veltrum::mainwindow
