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
// states. A listing without folder rows (a list of files) states nothing, and a row that
// ends before its counts (a listing of five or six columns) states none.
//
// A folder read from a table allocates its own streams, which its row's total holds and
// no row lists: allocated bytes a row states beyond the rows below it, in whole sectors,
// where it agrees in every other amount, are taken as the folder's own, counted in its
// totals and those above it (as `unlisted`), and told, since a changed figure of a row
// can look alike.
//
// A listing that says it is partial (scan/PartialListing.h) left rows out on purpose:
// its folder rows may state more than the rows below them hold, and that is no damage.
// Their totals stand as stated (the amounts beyond the rows are handed to the totals,
// AddUnlisted), and a folder without a row of its own is told as listed partly: its sums
// are what the listing holds of it. Only more below a folder than its row states is
// damage there.
//
// It owns that comparison, its warnings and what a partial listing's totals take from
// the rows; it reads the records as the import left them (every folder before what lies
// in it) and changes nothing but the totals AddUnlisted is given.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/pure/MessageText.h"
#include "scan/MftRecord.h"
#include "scan/SourceState.h"

namespace veltrum::scan::detail {

// What a folder row states of the counts below it.
struct TStatedCounts {
  bool files = true;
  bool folders = true;
};

// What the import knows of a listing's folders besides their records.
struct TListingFolders {
  std::function<bool(PMFT_RECORD)> isMade;           // made from the paths below it: no row of its own
  std::function<TStatedCounts(PMFT_RECORD)> stated;  // the counts its row states
  bool foldersOnly = false;                          // the listing holds no file rows
  bool partial = false;                              // the listing says it is partial
};

struct TStatedTotalsCheck {
  // For the folders whose rows state other totals than the rows below them hold, and for
  // the folders that hold rows but lack their own; none when all agree.
  std::vector<platform::TMessageText> warnings;
  // A partial listing with file rows: what folder rows state beyond the rows below them;
  // and any listing's folders' own streams.
  std::vector<TUnlistedAmounts> unlisted;
  // A partial listing: the folders without a row, whose sums are what it lists of them.
  std::vector<PMFT_RECORD> listedPartly;
};

TStatedTotalsCheck CheckStatedTotals(std::span<const PMFT_RECORD> list, const TListingFolders& folders);

// Adds the amounts to each folder's totals and to those of every folder above it, once
// the totals are added up; a removed folder's count no more. list: the records of the
// listing, every folder before what lies in it.
void AddUnlisted(std::span<const PMFT_RECORD> list, std::span<const TUnlistedAmounts> unlisted);

}  // namespace veltrum::scan::detail
