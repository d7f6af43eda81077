#include "mainwindow/export/core/DumpProgress.h"

#include "localisation/TextCatalog.h"

namespace veltrum::mainwindow::exports {

bool TDumpProgressThrottle::ShouldShow(int percent, int position, Clock::time_point now) {
  if (percent != 100 && position >= percent && now - last_ <= std::chrono::seconds(1)) return false;
  last_ = now;
  return true;
}

QString DumpProgressText(int percent, std::int64_t done, std::int64_t total, const QLocale& locale) {
  constexpr double kMegabyte = 1048576.0;
  return QStringLiteral("%1 %2% (%3/%4 %5)")
      .arg(l10n::Translate(QStringLiteral("Dumping MFT")))
      .arg(percent)
      .arg(locale.toString(static_cast<double>(done) / kMegabyte, 'f', 1))
      .arg(locale.toString(static_cast<double>(total) / kMegabyte, 'f', 1))
      .arg(l10n::Translate(QStringLiteral("MB")));
}

}  // namespace veltrum::mainwindow::exports
