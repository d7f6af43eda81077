// The values of a CSV row after its path, as the re-import reads them: the size and
// allocated size (a leading "0" on the second marks a further name of a file, counted
// elsewhere), the modified date, the attributes and, for a folder, its counts of files
// and folders (a file row's are not kept). A value
// that is no such value is a problem that leaves the row out, never a zero or another
// value: a size that is negative, no number or 2^63 or more, a date with a part lost,
// attributes or counts with a sign or a letter in them. A partial listing's row may say
// why its figures are lower bounds (scan/PartialListing.h); a word no export writes is
// a problem too.
#pragma once

#include <string>

#include <span>

#include "platform/pure/MessageText.h"
#include "scan/MftRecord.h"
#include "scan/detail/CsvHeader.h"
#include "scan/detail/CsvStatedTotals.h"

namespace veltrum::scan::detail {

// Reads the size, allocated size, date and attributes (and the counts of a folder, when
// the row has them: stated says which) and the flags its PARTIAL word stands for from the
// row's fields (from the path on), where the layout puts them, into values; returns the
// first problem found, or empty. A listing without an attributes column gives none.
// Dates are read as local time and stored in UTC.
platform::TMessageText ReadCsvRowValues(std::span<const std::string> row, const TCsvLayout& layout, bool folder,
                                        TMFT_RECORD& values, TStatedCounts& stated);

}  // namespace veltrum::scan::detail
