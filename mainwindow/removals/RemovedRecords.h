// Marks what a removal took away in a loaded target's records, so that the views strike
// it out and the totals computed next leave it out.
#pragma once

#include <unordered_map>

#include "scan/MftRecord.h"

namespace veltrum::mainwindow {

// A folder's record to the grouping record last made of it (the row standing for the
// folder's own files), so that what is done to the folder reaches that row.
using TGroupingRecords = std::unordered_map<const scan::TMFT_RECORD*, scan::TMFT_RECORD*>;

// Marks the record and everything below it removed, without recursion, with the
// grouping records made of its folders. A record already marked has everything below it
// marked: it is passed over, so a removal marks each record once, whatever removals come
// after it. False when the record was marked already.
bool MarkRemoved(scan::TMFT_RECORD& removed, const TGroupingRecords& grouping);

}  // namespace veltrum::mainwindow
