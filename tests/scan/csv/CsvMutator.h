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
// file's end (cut inside a row). What makes another valid listing that no reader could
// tell from an undamaged one (a digit into another digit, a letter of a name, a line
// break put into a quoted name) is not among the changes; a lost CR and an empty line
// are, and must change nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veltrum::scan::csvtest {

enum class EByteClass { Quote, Separator, LineEnd, Zero, Digit, PathSeparator, Cut };
inline constexpr EByteClass kByteClasses[] = {EByteClass::Quote, EByteClass::Separator, EByteClass::LineEnd,
                                              EByteClass::Zero, EByteClass::Digit, EByteClass::PathSeparator,
                                              EByteClass::Cut};
std::string_view ClassName(EByteClass kind);

// A row of a listing: its record's path and where its line ends.
struct TListedRow {
  std::string path;
  std::size_t end;
};

struct TMutation {
  EByteClass kind;  // of the first change
  std::string what;  // "quote at 312 lost"
  std::string text;
  bool harmless;            // the result is a valid listing of the same rows
  bool zeroed;              // bytes were zeroed: rows can be gone with the line ends between them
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
    EByteClass kind;
    std::size_t at;
    std::size_t erase;
    std::string insert;
    std::string what;
    bool harmless = false;
  };
  struct Sites;

  void AddEdits(const Sites& sites);
  void AddZeroEdits(std::size_t begin, std::size_t end, std::size_t nextMiddle);
  TMutation Apply(std::vector<const Edit*> edits) const;

  std::string listing_;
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
  std::string Describe() const;
};
TFindings Compare(const TImported& clean, const TMutation& mutation, const TImported& damaged,
                  const std::vector<TListedRow>& rows);

// Imports the mutation's listing (written to the file at scratch) and checks it against
// the clean listing's import: every checked row read back or counted (where bytes were
// zeroed, rows can be gone with the line ends between them: there they must be told),
// nothing invented, the lines adding up, nothing silent, and a harmless change telling
// nothing. Returns what it breaks, with the findings; empty when nothing.
std::string Breach(const TListingMutator& mutator, const TImported& clean, const TMutation& mutation,
                   const std::string& scratch);

// A listing the program's export wrote for a small tree of awkward names (quotes,
// separators, line breaks, a CR LF, names ending in a dot or without one, a folder
// whose name holds a line break), with the split-name columns, which are quoted too.
extern const std::string kExportedListing;

}  // namespace veltrum::scan::csvtest
