// The dump command's progress line and how often it is refreshed: a report is shown
// when its percentage passes the bar's position or reaches 100, otherwise at most once
// a second, since each shown report also lets the window handle its messages.
#pragma once

#include <QLocale>
#include <QString>
#include <chrono>
#include <cstdint>

namespace veltrum::mainwindow::exports {

class TDumpProgressThrottle {
 public:
  using Clock = std::chrono::steady_clock;

  // Whether the report of `percent` is to be shown while the bar stands at `position`;
  // when it is, its time is remembered as the last refresh.
  bool ShouldShow(int percent, int position, Clock::time_point now);

 private:
  Clock::time_point last_{};
};

// "Dumping MFT 12% (1,234.5/2,048.0 MB)": the translated texts, the percentage and the
// bytes done and in total in megabytes with one decimal and the locale's separators.
QString DumpProgressText(int percent, std::int64_t done, std::int64_t total, const QLocale& locale = QLocale());

}  // namespace veltrum::mainwindow::exports
