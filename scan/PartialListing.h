// How a CSV listing says that it is partial: the one agreement between the export that
// writes it (mainwindow/export) and the re-import that reads it (CsvImport.cpp), written
// down in docs/FORMATS.md.
//
// A listing is partial when its export left rows out on purpose (a depth, a filter, a
// selection, the file list) or holds figures that are lower bounds (a scan that was
// cancelled or could not read a folder). Its line 1, the header, then names one more
// column after every other, PARTIAL. A row whose figures are lower bounds says why in
// that column; every other row ends before it (other readers of the format read only the
// columns they know, and line 1 is a header to them). The re-import of a partial listing
// takes its folder rows' totals as stated, where fewer rows lie below them than they
// count, and shows each marked row as what its word says.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "scan/MftRecord.h"

namespace veltrum::scan {

// The title of the column, last on line 1.
inline constexpr std::string_view kPartialTitle = "PARTIAL";

// The word a row of the record says in the column; empty for a record whose figures are
// whole. A folder a cancel left unread "cancelled", one that could not be read "not
// read", one whose reading the cancel stopped part way "cut short", any other whose
// totals are lower bounds (something below it was not read, or not listed) "lower bound".
std::string_view PartialMark(const TMFT_RECORD& record);

// The flags a word gives its record on re-import (0 for an empty column); none for a
// word no export writes.
std::optional<std::uint32_t> FlagsOfPartialMark(std::string_view word);

}  // namespace veltrum::scan
