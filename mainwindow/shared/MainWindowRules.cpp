#include "mainwindow/shared/MainWindowRules.h"

#include <algorithm>
#include <cmath>

#include "mainwindow/shared/WindowDesign.h"

namespace veltrum::mainwindow {

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}

std::vector<TMaxFilesItem> MaxFilesItems(const QLocale& locale) {
  std::vector<TMaxFilesItem> items;
  for (qsizetype i = 0; i < kMaxFilesItems.size(); ++i) {
    const QString& text = kMaxFilesItems[i];
    if (i == 0) {
      items.push_back({text, 0});
      continue;
    }
    bool ok = false;
    const int limit = text.toInt(&ok);
    items.push_back({locale.toString(ok ? limit : 0), ok ? limit : 0});
  }
  return items;
}

int MaxFilesIndexFor(int limit, const std::vector<TMaxFilesItem>& items) {
  int thousand = -1;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].Limit == limit) return static_cast<int>(i);
    if (items[i].Limit == 1000) thousand = static_cast<int>(i);
  }
  return thousand;
}

int TreeFontPixels(int fontHeight, int ppi) { return MulDiv(fontHeight, ppi, 96); }

bool UsesLargeViewIcons(double devicePixelRatio, int logicalDpi, int rowHeight) {
  return devicePixelRatio > 1.0 || logicalDpi > 96 || rowHeight > 21;
}

QRect FitFrameToScreen(const QRect& frame, const QRect& available) {
  if (available.isEmpty()) return frame;
  QRect fitted(frame.topLeft(), frame.size().boundedTo(available.size()));
  fitted.moveLeft(std::clamp(fitted.left(), available.left(), available.right() + 1 - fitted.width()));
  fitted.moveTop(std::clamp(fitted.top(), available.top(), available.bottom() + 1 - fitted.height()));
  return fitted;
}

std::array<int, 3> FilesStatusWidths(int windowWidth, int ppi) {
  return {MulDiv(400, ppi, 96), MulDiv(windowWidth - 700, ppi, 96), MulDiv(300, ppi, 96)};
}

int BrandPanelWidth(int windowWidth) {
  constexpr int kDesignedWidth = 392;
  return std::clamp(windowWidth - (kDesignedWindowWidth - kDesignedWidth), 0, kDesignedWidth);
}

int TargetListMinimumWidth(int windowWidth) {
  constexpr int kDesignedWidth = 300;
  constexpr int kRoomyWindowWidth = 1000;
  return windowWidth >= kRoomyWindowWidth ? kDesignedWidth : 0;
}

int SidePaneWidth(int total, int given, int treeNeeds, int paneMinimum) {
  return std::max(0, std::min({given, total, std::max(paneMinimum, total - treeNeeds)}));
}

QString LanguageCaption(const QString& word, const QString& code, const QString& name) {
  return word + QStringLiteral("... (") + (code.trimmed() + QLatin1Char(' ') + name).trimmed() +
         QLatin1Char(')');
}

QString DisplayTbCaption(const QString& tbTranslated, const QString& tbSource, const QString& gbCaption) {
  if (tbTranslated != tbSource || !gbCaption.contains(QStringLiteral("GB"))) return tbTranslated;
  QString caption = gbCaption;
  return caption.replace(QStringLiteral("GB"), QStringLiteral("TB"));
}

QString MftDialogFilter(const QString& dumpFilesName, const QString& allFilesName) {
  return dumpFilesName + QStringLiteral(" (*.MFT *.mft);;") + allFilesName + QStringLiteral(" (*)");
}

QString DumpOrImageDialogFilter(const QString& dumpsAndImagesName, const QString& allFilesName) {
  return dumpsAndImagesName + QStringLiteral(" (*.MFT *.mft *.IMG *.img *.RAW *.raw *.dd *.ntfs *.bin);;") +
         allFilesName + QStringLiteral(" (*)");
}

}  // namespace veltrum::mainwindow
