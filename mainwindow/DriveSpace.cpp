#include "mainwindow/DriveSpace.h"

namespace veltrum::mainwindow {

QString SpacePercent(std::uint64_t bytes, std::uint64_t total, const QLocale& locale) {
  const double share = static_cast<double>(bytes) * 100.0 / static_cast<double>(total);
  return QStringLiteral("(%1%)").arg(locale.toString(share, 'f', 2));
}

TDriveSpaceTexts DriveSpaceTexts(std::span<const TDiskSizeInfo> sizes, const QString& notAvailable,
                                 const std::function<QString(std::uint64_t)>& formatSize, const QLocale& locale) {
  TDriveSpaceTexts texts;
  bool allKnown = true;
  for (const TDiskSizeInfo& size : sizes) {
    texts.TotalSpaceUsed += size.usedspace;
    texts.Location += QStringLiteral("[%1] ").arg(size.itempath);
    if (size.hastotalandfreespace) {
      texts.TotalSpace += size.totalspace;
      texts.FreeSpace += size.freespace;
    } else {
      allKnown = false;
    }
  }
  if (!allKnown) {
    texts.Total = texts.Free = notAvailable;
    texts.Used = formatSize(texts.TotalSpaceUsed);
    texts.TotalSpace = texts.FreeSpace = 0;
    return texts;
  }
  // A free count above the total (a racing query) must not wrap around.
  texts.TotalSpaceUsed = texts.TotalSpace > texts.FreeSpace ? texts.TotalSpace - texts.FreeSpace : 0;
  texts.Total = formatSize(texts.TotalSpace);
  texts.Used = formatSize(texts.TotalSpaceUsed);
  texts.Free = formatSize(texts.FreeSpace);
  if (texts.TotalSpace == 0) {
    texts.UsedPercent = texts.FreePercent = notAvailable;
  } else {
    texts.UsedPercent = SpacePercent(texts.TotalSpaceUsed, texts.TotalSpace, locale);
    texts.FreePercent = SpacePercent(texts.FreeSpace, texts.TotalSpace, locale);
  }
  return texts;
}

}  // namespace veltrum::mainwindow
