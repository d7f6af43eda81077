// The search-filter language: the small query language with which the user narrows the
// file list and the command-line CSV exports restrict their rows.
//
// A filter text is split at blanks (outside double quotes) into AND terms and each term
// at "|" into alternatives. An alternative is a comparison (S>1M, A>=2GB, NAMELEN>100,
// PATHLEN>=260, >TODAY-7, =2021-05-03, =FOLDERS, =FILES) or a text pattern (substring,
// or wildcards with "*" and "?"); "!" in front inverts it, double quotes keep blanks and
// "|" inside a pattern. Nothing in the language is an error: text that is no valid
// comparison is a pattern, and an empty filter matches every record.
//
// Patterns and names fold case through the one UpcaseTable, so whatever folds equal in
// a name comparison matches here too. Dates compare whole local days: the record's
// modified date (UTC) is turned into its local day and compared with the typed day,
// which is already local.
//
// Parsing and matching take no lock. A parsed filter is read-only while matching, so
// one thread parses and any one thread matches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scan/MftRecord.h"

namespace veltrum::scan {

// One alternative of an AND term.
struct TFilterItem {
  std::unique_ptr<char16_t[]> filtertext;  // upper-case pattern, zero-terminated; nil for a comparison
  std::int32_t filtertextlength = 0;       // UTF-16 units of filtertext
  bool wildcards = false;                  // the pattern holds "*" or "?"
  bool fileextension = false;              // "*.ext" without further wildcards (informational)
  bool FilterNoExtension = false;          // the pattern is exactly "*.": names without a dot
  bool backslash = false;                  // the pattern holds the path separator "/"
  bool NOTFlag = false;                    // the alternative's result is inverted
  std::int32_t sizeoptype = 0;             // TFilterTest of a comparison; 0 for a pattern
  std::int32_t sizeop = 0;                 // TFilterOperator; 0 = not a comparison
  std::uint64_t sizebytes = 0;             // the number compared with, units applied
  std::int32_t sodate = 0;                 // the local day (days since 1899-12-30) of a date comparison
  bool foldersonly = false;                // =FOLDER / =FOLDERS: matches folders only
  bool filesonly = false;                  // =FILE / =FILES: matches files only

  std::u16string_view Text() const {
    return filtertext ? std::u16string_view(filtertext.get(), static_cast<std::size_t>(filtertextlength))
                      : std::u16string_view();
  }
  void SetText(std::u16string_view text);
};

// Millions of records are tested against a handful of items: keep them small.
static_assert(sizeof(TFilterItem) == 48);

// What a comparison tests (sizeoptype).
enum TFilterTest : std::int32_t {
  ftFileSize = 1,       // "S" or no prefix
  ftAllocSize = 2,      // "A"
  ftModifiedDate = 3,   // a date after the operator
  ftFilenameLen = 4,    // "NAMELEN"
  ftPathLen = 5,        // "PATHLEN"
};

// The comparison operator (sizeop).
enum TFilterOperator : std::int32_t {
  foEqual = 1,         // "="
  foGreater = 2,       // ">"
  foGreaterEqual = 3,  // ">="
  foLess = 4,          // "<"
  foLessEqual = 5,     // "<="
};

using TFilters_OR = std::vector<TFilterItem>;   // one AND term: its alternatives
using TFilters_AND = std::vector<TFilters_OR>;  // the whole filter

// The user's settings a filter text is read with.
struct TFilterLocale {
  char16_t DecimalSeparator = u'.';  // of numbers such as S>0.5K
  std::int32_t Today = 0;            // local day number that TODAY stands for
};

// The process's current decimal separator (the C locale's LC_NUMERIC, which the GUI
// program sets from the user's environment) and today's local day.
TFilterLocale CurrentFilterLocale();

// Whether a size or allocated-size comparison can be true for a folder record: the file
// list's "Folders" check box. The window passes the box's state; an unattended export
// passes the box's stored state. NeverMatch: such a comparison is false for every folder.
enum class TFolderSizes : bool { NeverMatch, Compared };

// Upper-cases in place through UpcaseTable: the folding names are compared with.
void UpperCaseInPlace(std::u16string& text);

// Empties filters and fills it from text. Wrap: every wildcard pattern is made to begin
// and end with "*".
void ParseFilters(std::u16string_view text, TFilters_AND& filters, bool wrap);
void ParseFilters(std::u16string_view text, TFilters_AND& filters, bool wrap, const TFilterLocale& locale);

// Releases every term and the filter.
void FreeFilters(TFilters_AND& filters);

// Whether the record matches every AND term (some alternative of each). Path mode
// matches patterns against the full path, or against the names of the record and its
// ancestors; the path is built at most once per call, and only when a pattern needs it.
bool MatchFilters(const TMFT_RECORD* record, const TFilters_AND& filters, bool pathMode, TFolderSizes folderSizes);
bool MatchFiltersPath(const TMFT_RECORD* record, const TFilters_AND& filters, TFolderSizes folderSizes);

// True when the alternative is a comparison, which is stored in item (a keyword
// =FOLDERS / =FILES sets its flag and still answers false).
bool ParseFilterCondition(std::u16string_view text, TFilterItem& item, const TFilterLocale& locale);
bool ParseFilterCondition(std::u16string_view text, TFilterItem& item);  // CurrentFilterLocale()

// The day number of a date "yyyy?mm?dd" (any non-digit separators), 0 when malformed.
std::int32_t ParseFilterDate(std::u16string_view text);

// Wildcard match of an upper-case pattern ("*" any run, "?" any one unit) against the
// whole of name, each name unit folded through UpcaseTable.
bool WildcardMatch(std::u16string_view pattern, std::u16string_view name);

// 1-based position of the upper-case pattern in text (units folded through UpcaseTable)
// from the 1-based start position; 0 when absent. An empty pattern is never found.
std::size_t PosUpcase(std::u16string_view pattern, std::u16string_view text, std::size_t start = 1);

// 1-based position of the first `character` at or after start that stands outside double
// quotes (counting the quotes from start); 0 when there is none.
std::size_t PosOutsideQuotes(char16_t character, std::u16string_view text, std::size_t start = 1);

// A UTC day-count date as local time (day count with the time of day as fraction), to
// the millisecond. Day 0 (no date) is converted as any other moment: it is 1899-12-29
// 19:00 in New York.
double UTCToLocal(double utcDate);

// The inverse of UTCToLocal: a local day-count date as UTC. A local time that occurs
// twice (the hour the clocks go back) gives one of its two moments, which UTCToLocal
// turns back into the same local time; a local time the clocks skip gives the moment
// an hour away.
double LocalToUTC(double localDate);

// The local day (whole days since 1899-12-30) of a UTC day-count date.
std::int32_t LocalDayOf(double utcDate);

}  // namespace veltrum::scan
