// Byte counts, counts and percentages as the views, status bars and exports show them.
// The main window owns the display-unit choice and the decimals; it hands them in.
#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>

namespace veltrum::mainwindow::formatting {

// The six display-unit commands; exactly one is chosen.
enum class TDisplayUnit { Dynamic, Bytes, KB, MB, GB, TB };

struct TSizeFormat {
  TDisplayUnit Unit = TDisplayUnit::Dynamic;
  int TreeDecimals = 1;  // decimals of every unit but bytes, 0..4
};

// The stored "decimalplaces": values outside 0..4 read as 1.
int TreeDecimalsFromSetting(int stored);

// A byte count in the chosen unit (dynamic: the largest unit not above the value), with
// the locale's grouping and decimal point; the unit names pass through Translate.
QString FormatSize(std::uint64_t bytes, const TSizeFormat& format, const QLocale& locale = QLocale());

// A figure that may fall short of the truth (something in or below what it counts was
// not read, or not listed) is shown as a lower bound, "≥ 12.3 MB", "≥ 1,204"; an exact
// one as it is. Every figure the window shows of a result that is not whole is marked
// here, so they are all marked alike.
QString AsLowerBound(const QString& figure, bool lowerBound);
// A total as FormatSize, marked as a lower bound where it is one.
QString FormatTotalSize(std::uint64_t bytes, bool lowerBound, const TSizeFormat& format,
                        const QLocale& locale = QLocale());
// The sign before such a figure, "≥".
QString LowerBoundMark();

// Counts of files, folders and items: grouped, no decimals.
QString FormatCount(double count, const QLocale& locale = QLocale());

// Percentages: one decimal, a blank and a percent sign ("12.5 %").
QString FormatPercent(float percent, const QLocale& locale = QLocale());

}  // namespace veltrum::mainwindow::formatting
