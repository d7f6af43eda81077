#include "mainwindow/scan/DriveSpace.h"

#include <QStringList>

#include "mainwindow/formatting/SizeFormat.h"

namespace veltrum::mainwindow {

QString SpacePercent(std::uint64_t bytes, std::uint64_t whole, const QLocale& locale) {
  const double share = static_cast<double>(bytes) * 100.0 / static_cast<double>(whole);
  return QStringLiteral("(%1%)").arg(locale.toString(share, 'f', 2));
}

TSpaceSums SumSpace(std::span<const TDiskSizeInfo> sizes) {
  TSpaceSums sums;
  for (const TDiskSizeInfo& size : sizes) {
    sums.Scanned += size.usedspace;
    sums.ScannedIsLowerBound = sums.ScannedIsLowerBound || size.usedIsLowerBound;
    if (!size.hastotalandfreespace) {
      sums.AllKnown = false;
      continue;
    }
    sums.Total += size.totalspace;
    sums.Free += size.freespace;
    // A free count above the total (a racing query) must not wrap around.
    const std::uint64_t notUsed = size.freespace + size.reservedspace;
    sums.Used += size.totalspace > notUsed ? size.totalspace - notUsed : 0;
  }
  return sums;
}

TDriveSpaceTexts DriveSpaceTexts(std::span<const TDiskSizeInfo> sizes, const QString& notAvailable,
                                 const std::function<QString(std::uint64_t)>& formatSize, const QLocale& locale) {
  TDriveSpaceTexts texts;
  QStringList places;
  for (const TDiskSizeInfo& size : sizes) places << QStringLiteral("[%1]").arg(size.itempath);
  texts.Location = places.join(u' ');
  const TSpaceSums sums = SumSpace(sizes);
  if (!sums.AllKnown) {
    texts.Total = texts.Free = notAvailable;
    texts.TotalSpaceUsed = sums.Scanned;
    texts.Used = formatting::AsLowerBound(formatSize(sums.Scanned), sums.ScannedIsLowerBound);
    return texts;
  }
  texts.TotalSpace = sums.Total;
  texts.FreeSpace = sums.Free;
  texts.TotalSpaceUsed = sums.Used;
  texts.Total = formatSize(sums.Total);
  texts.Used = formatSize(sums.Used);
  texts.Free = formatSize(sums.Free);
  if (sums.Usable() == 0) {
    texts.UsedPercent = texts.FreePercent = notAvailable;
  } else {
    texts.UsedPercent = SpacePercent(sums.Used, sums.Usable(), locale);
    texts.FreePercent = SpacePercent(sums.Free, sums.Usable(), locale);
  }
  return texts;
}

}  // namespace veltrum::mainwindow
