// A structure-aware mutator of listings in the CSV export's form, and the check of what
// the re-import makes of each result: every row of the listing is read back with its
// values or counted among the rows left out, nothing is read that the listing does not
// hold, the lines read and left out add up to the lines of the file, and what was left
// out is told.
//
// The mutator changes one byte class of a line at every place the listing has one:
// quotes (lost, doubled, turned into a letter), separators outside quotes (lost, doubled,
// turned into another), line ends (lost, their LF or CR lost, doubled, one put into a
// row), zero bytes (a byte of a row, a whole row, a block across rows, a line of them,
// the file's end), the digits of the columns (one turned into a letter, a sign before a
// number, a number of 2^63, a number emptied), a path's separators (doubled) and the
// file's end (cut inside a row). It changes whole rows too: a row removed (not the top
// folder's, whose loss can leave a valid listing of the folders below), a row repeated,
// two rows in the other order, the file cut exactly at a line end, and two columns
// swapped with their titles. Rows removed or cut away leave every line well-formed: the
// folder rows' totals must tell them; a row repeated must be told; rows or columns in
// another order are the same listing and must change nothing. It changes the listing's
// row kinds too: a file row of a folder row's path, put in before or after it (no folder
// holds both: the second must be told), and the PARTIAL title of a partial listing
// removed or doubled (its marked rows then hold other columns than line 1 names, which
// must be told). A partial listing says rows were left out on
// purpose, so one removed from it, or the file cut at a line end, is another valid
// partial listing: those are not among its changes. What makes another valid
// listing that no reader could tell from an undamaged one (a digit into another digit, a
// letter of a name, a line break put into a quoted name) is not among the changes; a lost
// CR and an empty line are, and must change nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veltrum::scan::csvtest {

// What a change does: to one byte class, or to whole rows or columns.
enum class EChangeKind {
  Quote, Separator, LineEnd, Zero, Digit, PathSeparator, Cut,
  RowRemoved, RowRepeated, RowsReordered, CutAtLineEnd, ColumnsReordered, KindTwin, PartialTitle
};
inline constexpr EChangeKind kChangeKinds[] = {
    EChangeKind::Quote,      EChangeKind::Separator,     EChangeKind::LineEnd,       EChangeKind::Zero,
    EChangeKind::Digit,      EChangeKind::PathSeparator, EChangeKind::Cut,           EChangeKind::RowRemoved,
    EChangeKind::RowRepeated, EChangeKind::RowsReordered, EChangeKind::CutAtLineEnd, EChangeKind::ColumnsReordered,
    EChangeKind::KindTwin,   EChangeKind::PartialTitle};
std::string_view KindName(EChangeKind kind);

// A row of a listing: its record's path and where its line ends.
struct TListedRow {
  std::string path;
  std::size_t end;
};

struct TMutation {
  EChangeKind kind;  // of the first change
  std::string what;  // "quote at 312 lost"
  std::string text;
  bool harmless;            // the result is a valid listing of the same rows
  bool linesGone;           // bytes were zeroed or rows removed: rows can be gone with their lines
  bool mustTell;            // a row was repeated or invented, or line 1 lost its columns: must be told
  std::size_t checkedUpTo;  // rows of the listing ending up to here are checked: a cut file holds no later ones
};

class TListingMutator {
 public:
  explicit TListingMutator(std::string listing);

  const std::string& Listing() const { return listing_; }
  const std::vector<TListedRow>& Rows() const { return rows_; }

  // Every change of every byte class at every place of the listing, one at a time.
  std::size_t Count() const { return edits_.size(); }
  TMutation Mutation(std::size_t index) const;

  // Up to three changes that `choice` picks (three bytes each: a class, then a place),
  // made together: the fuzzer's way through the same changes.
  TMutation MutationFrom(std::span<const std::uint8_t> choice) const;

 private:
  struct Edit {
    EChangeKind kind;
    std::size_t at;
    std::size_t erase;
    std::string insert;
    std::string what;
    bool harmless = false;
    // The bytes the change rests on, from `at` on when none are given: two changes
    // resting on the same bytes are not made together (a row removed and repeated would
    // be no change).
    std::size_t restsFrom = 0, restsTo = 0;
  };
  struct Sites;

  void AddEdits(const Sites& sites);
  void AddZeroEdits(std::size_t begin, std::size_t end, std::size_t nextMiddle);
  void AddRowEdits(const Sites& sites);
  void AddKindEdits(const Sites& sites);
  void AddColumnEdits();
  TMutation Apply(std::vector<const Edit*> edits) const;

  std::string listing_;
  bool partial_;  // line 1 says the listing is partial
  std::vector<TListedRow> rows_;
  std::vector<Edit> edits_;
};

// A record's values as a row gives them.
struct TRowValues {
  bool folder = false;
  std::uint64_t size = 0;
  std::uint64_t allocated = 0;
  bool uncounted = false;
  double modified = 0;
  std::uint32_t attributes = 0;
  std::int32_t files = 0;
  std::int32_t folders = 0;
  std::uint32_t marks = 0;  // not read, cut short, listed partly: what the figures are
  bool operator==(const TRowValues&) const = default;
};

// What an import of a listing made of it.
struct TImported {
  std::map<std::string, TRowValues> records;  // by full path
  std::size_t duplicates = 0;                 // records whose path another record has
  bool told = false;                          // a warning or the import's failure said something was left out
  std::uint64_t linesInFile = 0, linesRead = 0, linesLeftOut = 0, rowsLeftOut = 0;
};

// Imports text, written to the file at path.
TImported ImportListing(const std::string& text, const std::string& path);

// What a damaged listing lost against its clean one.
struct TFindings {
  std::size_t checked = 0;   // rows of the clean listing that could be checked
  std::size_t lost = 0;      // not read back
  std::size_t changed = 0;   // read back with other values
  std::size_t invented = 0;  // records the clean listing does not hold
  bool told = false;
  std::uint64_t rowsCounted = 0;
  bool linesAddUp = false;  // lines read + left out = lines in the file, as the file counts them
  bool Silent() const { return lost + changed > 0 && !told; }
  bool Unchanged() const { return lost + changed + invented == 0 && !told; }
  std::string Describe() const;
};
TFindings Compare(const TImported& clean, const TMutation& mutation, const TImported& damaged,
                  const std::vector<TListedRow>& rows);

// Imports the mutation's listing (written to the file at scratch) and checks it against
// the clean listing's import: every checked row read back or counted (where bytes were
// zeroed or rows removed, rows can be gone with their lines: there they must be told),
// nothing invented, the lines adding up, nothing silent, a repeated row told, and a
// harmless change (rows or columns in another order among them) telling nothing. Returns what it breaks, with the findings; empty when nothing.
// found: where given, gets the findings.
std::string Breach(const TListingMutator& mutator, const TImported& clean, const TMutation& mutation,
                   const std::string& scratch, TFindings* found = nullptr);

// A listing the program's export wrote for a small tree of awkward names (quotes,
// separators, line breaks, a CR LF, names ending in a dot or without one, a folder
// whose name holds a line break), with the split-name columns, which are quoted too.
extern const std::string kExportedListing;
// A partial listing the export wrote (PARTIAL on line 1, rows marked, rows left out by a
// depth), with the same kinds of names.
extern const std::string kPartialListing;

}  // namespace veltrum::scan::csvtest
