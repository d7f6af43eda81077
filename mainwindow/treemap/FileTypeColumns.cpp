#include "mainwindow/treemap/FileTypeColumns.h"

#include <array>

#include "localisation/TextCatalog.h"
#include "mainwindow/export/core/FileTypeTable.h"
#include "mainwindow/formatting/SizeFormat.h"
#include "mainwindow/views/ViewRows.h"

namespace veltrum::mainwindow {
namespace {

using grid::taLeftJustify;
using grid::taRightJustify;
using enum TColumnContent;
using enum TColumnSizing;

int Order(auto a, auto b) { return a > b ? 1 : (a < b ? -1 : 0); }

QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// A row's type name once stored, else its extension.
QString SortName(const TExtNodeData& row) {
  return row.Description.Length ? Utf8(row.Description.View()) : Utf8(row.Ext.View());
}

int BySize(const TExtNodeData& a, const TExtNodeData& b) { return Order(a.Size, b.Size); }

constexpr std::array<TFileTypeColumn, 7> kFileTypeColumns = {{
    {{ext_column::TypeName, l10n::TranslatedLater("File Type"), 2, 101, taLeftJustify, Words, Normal, true},
     nullptr,
     [](const TExtNodeData& a, const TExtNodeData& b) {
       return QString::compare(SortName(a).toUpper(), SortName(b).toUpper(), Qt::CaseSensitive);
     }},
    {{ext_column::Size, l10n::TranslatedLater("Size"), 4, 74, taRightJustify, Figures, Normal, false},
     [](const TExtNodeData& row, const TCellFormat& format) {
       return formatting::FormatTotalSize(row.Size, format.LowerBounds, format.Size, format.Locale);
     },
     BySize},
    {{ext_column::Files, l10n::TranslatedLater("Files"), 6, 62, taRightJustify, Figures, Normal, false},
     [](const TExtNodeData& row, const TCellFormat& format) {
       return formatting::AsLowerBound(formatting::FormatCount(static_cast<double>(row.Count), format.Locale),
                                       format.LowerBounds);
     },
     [](const TExtNodeData& a, const TExtNodeData& b) { return Order(a.Count, b.Count); }},
    {{ext_column::Percent, l10n::TranslatedLater("Percent"), 3, 59, taRightJustify, Figures, Normal, false},
     // A share of what was read is no lower bound of the whole share: never marked.
     [](const TExtNodeData& row, const TCellFormat& format) {
       return formatting::FormatPercent(row.Percent, format.Locale);
     },
     BySize},
    {{ext_column::Extension, l10n::TranslatedLater("Extension"), 1, 70, taLeftJustify, Words, Normal, true},
     [](const TExtNodeData& row, const TCellFormat&) { return Utf8(row.Ext.View()); },
     [](const TExtNodeData& a, const TExtNodeData& b) { return a.Ext.View() <= b.Ext.View() ? -1 : 1; }},
    {{ext_column::Swatch, nullptr, 0, 25, taLeftJustify, Words, Fixed, false}, nullptr, nullptr},
    {{ext_column::Allocated, l10n::TranslatedLater("Allocated"), 5, 74, taRightJustify, Figures, Normal, false},
     [](const TExtNodeData& row, const TCellFormat& format) {
       return formatting::FormatTotalSize(row.Allocated, format.LowerBounds, format.Size, format.Locale);
     },
     [](const TExtNodeData& a, const TExtNodeData& b) { return Order(a.Allocated, b.Allocated); }},
}};
static_assert(IsColumnTable(kFileTypeColumns), "ids are places (stored settings are keyed by them), positions a permutation");

}  // namespace

std::span<const TFileTypeColumn> FileTypeColumns() { return kFileTypeColumns; }

QString FileTypeCellText(const TExtNodeData& row, int column, const TCellFormat& format) {
  if (column < 0 || column >= static_cast<int>(kFileTypeColumns.size())) return {};
  const TFileTypeColumn& shown = kFileTypeColumns[static_cast<std::size_t>(column)];
  return shown.Text != nullptr ? shown.Text(row, format) : QString();
}

}  // namespace veltrum::mainwindow
