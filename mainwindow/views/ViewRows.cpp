#include "mainwindow/views/ViewRows.h"

#include "localisation/TextCatalog.h"
#include "mainwindow/formatting/HlsColor.h"
#include "mainwindow/formatting/RecordText.h"
#include "mainwindow/shared/Theme.h"

namespace veltrum::mainwindow {
namespace {

using scan::FieldValue;

float Share(std::uint64_t part, std::uint64_t whole) {
  return whole == 0 ? 0.0f : static_cast<float>(part) / static_cast<float>(whole) * 100.0f;
}

QString Parenthesised(const QString& text) { return QStringLiteral("(") + text + QStringLiteral(")"); }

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

QString FolderTreeRowHint(const TTreeNodeData& data) {
  if (data.MFTRecord == nullptr || data.GroupFlag) return {};
  if (scan::IsCutShort(*data.MFTRecord) && scan::IsNotRead(*data.MFTRecord)) {
    return l10n::Translate(QStringLiteral("The scan was cancelled before this folder was read: its figures and those "
                                          "of the folders above it are lower bounds. Scan again to see what it holds."));
  }
  if (scan::IsCutShort(*data.MFTRecord)) {
    return l10n::Translate(QStringLiteral("The scan was cancelled before all was read: these figures are lower "
                                          "bounds. Scan again to see them whole."));
  }
  if (scan::IsListedPartly(*data.MFTRecord)) {
    return l10n::Translate(QStringLiteral("The listing these results were read from leaves out part of what this "
                                          "folder holds: its figures are lower bounds."));
  }
  if (!scan::IsMountPoint(*data.MFTRecord)) return {};
  return l10n::Translate(QStringLiteral("Another file system is mounted here; it was not scanned. Scan this folder to see what it holds."));
}

toolkit::TColor BarColor(int level, bool dark) {
  static constexpr toolkit::TColor kBase[6] = {0xFFD4CD, 0xFFC9BB, 0xFFBEA9, 0xFFB497, 0xFFAA85, 0xFFA073};
  const toolkit::TColor light = kBase[((level % 6) + 6) % 6] - 0x3030;
  return dark ? formatting::ScaleLuminance(ColorToGrey(light), 0.7) : light;
}

}  // namespace veltrum::mainwindow
