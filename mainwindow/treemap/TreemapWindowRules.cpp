#include "mainwindow/treemap/TreemapWindowRules.h"

#include <cmath>

#include "localisation/TextCatalog.h"
#include "mainwindow/formatting/SizeFormat.h"

namespace veltrum::mainwindow::treemap {

TTreemapDrawAction DecideTreemapDrawing(const TTreemapDrawState& state) {
  if (state.ScanInProgress || !state.HaveEngines || state.Closing) return TTreemapDrawAction::Nothing;
  if (!state.TreemapPanelVisible && !state.FileTypePanelVisible) return TTreemapDrawAction::Nothing;
  if (!state.RebuildFileTypes && !state.Force && state.Width == state.LastTreemapWidth &&
      state.Height == state.LastTreemapHeight) {
    return TTreemapDrawAction::Nothing;
  }
  // The table is built before these last tests, so a rebuild still happens when the
  // treemap itself is hidden.
  const bool tableReady = state.FileTypesBuilt || state.RebuildFileTypes;
  if (!tableReady || !state.TreemapPanelVisible) {
    return state.RebuildFileTypes ? TTreemapDrawAction::RebuildFileTypesOnly : TTreemapDrawAction::Nothing;
  }
  return TTreemapDrawAction::Draw;
}

QString TreemapTargetsLabel(const QStringList& rootPaths) {
  QString label;
  for (const QString& path : rootPaths) label += u'[' + path + QStringLiteral("] ");
  return label.trimmed();
}

QString TreemapZoomLabel(bool groupingNode, std::int32_t folderFileCount, const QString& fullPath,
                         const QLocale& locale) {
  if (!groupingNode) return u'[' + fullPath + u']';
  const QString phrase = folderFileCount == 1 ? l10n::Translate(QStringLiteral("file in"))
                                              : l10n::Translate(QStringLiteral("files in"));
  return QStringLiteral("[%1 %2 %3]").arg(formatting::FormatCount(folderFileCount, locale), phrase, fullPath);
}

int TreemapLabelFontHeight(int statusFontHeight) { return static_cast<int>(std::trunc(0.8 * statusFontHeight)); }

QRect TreemapOutlineRect(const TctRectangle& r) {
  const auto t = [](float v) { return static_cast<int>(std::trunc(v)); };
  const int left = t(r[kLeft]), top = t(r[kTop]);
  return QRect(QPoint(left, top), QPoint(t(r[kLeft] + r[kWidth]) - 1, t(r[kTop] + r[kHeight]) - 1));
}

}  // namespace veltrum::mainwindow::treemap
