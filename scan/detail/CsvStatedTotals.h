// A listing's folder rows state their totals (size, allocated size, files and folders
// below them): held, after the re-import read its rows and before the totals are added
// up again, against what the rows below each folder hold. Rows removed whole, a listing
// cut exactly at a line end, a folder row gone (its folder then made from the paths
// below it, without its date and attributes) leave every line well-formed; only the
// listing's own accounting tells them. A folder total that merely disagrees with correct
// rows is told too: the totals shown are the rows' sums.
//
// A listing of folders only (no file rows) keeps its folder rows' totals: there the
// folders below a folder must be the ones it states, and no folder may hold more than it
// states. A listing without folder rows (a list of files) states nothing. A filtered or
// depth-limited export holds fewer rows than its folder rows count, and is told so: the
// totals it is shown with are lower than the ones it states.
//
// It owns that comparison and its warnings; it reads the records as the import left them
// (every folder before what lies in it) and changes nothing.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "scan/MftRecord.h"

namespace veltrum::scan::detail {

// The warnings for the folders whose rows state other totals than the rows below them
// hold, and for the folders that hold rows but lack their own; none when all agree.
// isMade: whether a folder was made from the paths below it (no row of its own).
// foldersOnly: the listing holds no file rows.
std::vector<std::string> StatedTotalsDisagreements(std::span<const PMFT_RECORD> list,
                                                   const std::function<bool(PMFT_RECORD)>& isMade, bool foldersOnly);

}  // namespace veltrum::scan::detail
