#include "scan/detail/CsvHeader.h"

#include <algorithm>

#include "platform/pure/AsciiText.h"
#include "platform/pure/MessageText.h"
#include "platform/pure/ShownInput.h"
#include "scan/PartialListing.h"
#include "scan/detail/CsvLineReader.h"

namespace veltrum::scan::detail {
namespace {

using platform::Counted;
using platform::Said;

constexpr std::size_t kShortRow = 5;  // a row's columns up to its attributes

// The titles the export writes over its columns, in each language the program ships
// (the interface language's words, as the catalogues in po/ give them).
struct TColumnTitles {
  ECsvColumn column;
  std::string_view english;
  std::string_view german;
};
constexpr TColumnTitles kTitles[] = {
    {ECsvColumn::Path, "File Name", "Dateiname"},
    {ECsvColumn::Size, "Size", "Gr\u00f6\u00dfe"},
    {ECsvColumn::Allocated, "Allocated", "Belegt"},
    {ECsvColumn::Modified, "Modified", "Ge\u00e4ndert"},
    {ECsvColumn::Attributes, "Attributes", "Attribute"},
    {ECsvColumn::Files, "Files", "Dateien"},
    {ECsvColumn::Folders, "Folders", "Ordner"},
};

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::optional<ECsvColumn> ColumnTitled(std::string_view title) {
  title = Trimmed(title);
  for (const TColumnTitles& known : kTitles) {
    if (platform::EqualsIgnoringAsciiCase(title, known.english) || platform::EqualsIgnoringAsciiCase(title, known.german))
      return known.column;
  }
  return std::nullopt;
}

std::string_view EnglishTitle(ECsvColumn column) { return kTitles[static_cast<std::size_t>(column)].english; }

// The column groups the export's switches add after its own columns, by their names.
constexpr std::string_view kGroupTitles[] = {"MFTRECNO",    "MFTPARENTRECNO",  "LASTACCESSDATE",  "CREATEDDATE",
                                             "FOLDERSIZE",  "FOLDERALLOCATED", "PERCENTOFPARENT", "DRIVECAPACITY"};

bool IsExportTitle(std::string_view title) {
  return ColumnTitled(title) || std::ranges::find(kGroupTitles, title) != std::end(kGroupTitles) ||
         std::ranges::find(kSplitNameColumns, title) != kSplitNameColumns.end() || title == kPartialTitle;
}

// The columns at the end of the header that a row may end before: the drive's capacity,
// which only a root's row gives, and after it the PARTIAL column, which only a row with
// something to say holds.
std::size_t OptionalLast(const std::vector<std::string>& titles) {
  std::size_t optional = 0;
  std::size_t end = titles.size();
  if (end > 0 && titles[end - 1] == kPartialTitle) ++optional, --end;
  if (end > 0 && titles[end - 1] == "DRIVECAPACITY") ++optional;
  return optional;
}

platform::TMessageText Refused(platform::TMessageText why) {
  return Said("the first line names the columns in a way they cannot be read: %1").Part(std::move(why));
}

}  // namespace

TCsvLayout TCsvLayout::Of(std::string_view header) {
  TCsvLayout layout;
  CsvFieldReader fields(header);
  std::vector<std::string> titles;
  std::vector<std::optional<ECsvColumn>> titled;
  std::optional<std::string> foreignTitle;  // the first the export never writes
  bool outOfPlace = false;
  bool partialTwice = false;
  while (!fields.AtEnd()) {
    const std::string_view title = titles.emplace_back(fields.Next());
    const std::size_t at = fields.Count() - 1;
    for (std::size_t part = 0; part < kSplitNameColumns.size(); ++part)
      if (title == kSplitNameColumns[part]) layout.nameParts_[part] = at;
    if (title == kPartialTitle) {
      partialTwice = partialTwice || layout.partialAt_ != kNone;
      layout.partialAt_ = at;
    }
    titled.push_back(ColumnTitled(title));
    outOfPlace = outOfPlace || (titled.back() && static_cast<std::size_t>(*titled.back()) != at);
    if (!foreignTitle && !IsExportTitle(title)) foreignTitle = std::string(title);
  }
  const std::size_t optionalLast = OptionalLast(titles);
  layout.CountColumns(fields.Count(), optionalLast);
  if (partialTwice) {
    layout.refusal_ = Refused(Said("it names the column %1 twice").Text(std::string(kPartialTitle)));
    return layout;
  }
  if (!outOfPlace) {
    // Read by position, the export's own columns come first: PARTIAL stands after them,
    // or, last on a line of fewer, after a row's attributes, and the counts it stands in
    // place of are not in the listing.
    if (layout.partialAt_ < kCsvExportColumns) {
      if (layout.partialAt_ + 1 == titles.size() && layout.partialAt_ >= kShortRow)
        layout.EndOwnColumnsAt(layout.partialAt_);
      else
        layout.refusal_ = Refused(Said("%1 stands in column %2, where the export writes a column of its own")
                                      .Text(std::string(kPartialTitle))
                                      .Text(std::to_string(layout.partialAt_ + 1)));
    }
    return layout;
  }
  // Read by title only where every title is one the export writes: beside a title it
  // never writes (two run together, one left empty by a doubled separator), the known
  // ones may stand out of place because the title row is damaged, not the rows.
  if (foreignTitle) {
    layout.refusal_ = Refused(foreignTitle->empty()
                                  ? Said("its titles stand out of place beside an empty title")
                                  : Said("its titles stand out of place beside the title %1, which no export writes")
                                        .Text(platform::QuotedInput(*foreignTitle)));
    return layout;
  }
  layout.MapByTitle(titled, optionalLast);
  return layout;
}

// A row holds the columns its header names (fewer by the optional ones at its end: the
// drive's capacity, which only a root's row gives, and PARTIAL); a file row may hold only
// those up to its attributes, which is all it needs, while a folder row goes on with its
// counts. A header of fewer than the export's seven (or none) allows from five to seven.
// Where the header names the split name columns, every row holds them: they are what
// tells a damaged path, so a file row ending at its attributes was cut short.
void TCsvLayout::CountColumns(std::size_t columns, std::size_t optionalLast) {
  headerColumns_ = columns;
  mostColumns_ = std::max(headerColumns_, kCsvExportColumns);
  leastColumns_ = headerColumns_ < kCsvExportColumns ? kShortRow : headerColumns_ - optionalLast;
}

// Each column where its title stands. The path is always first (a row begins with it);
// the size, allocated size and date must be named; attributes and counts a listing may
// lack. A row read by title holds the header's columns, a file's as a folder's.
void TCsvLayout::MapByTitle(const std::vector<std::optional<ECsvColumn>>& titled, std::size_t optionalLast) {
  byTitle_ = true;
  at_.fill(kNone);
  at_[static_cast<std::size_t>(ECsvColumn::Path)] = 0;
  for (std::size_t at = 0; at < titled.size(); ++at) {
    if (!titled[at]) continue;
    const auto column = static_cast<std::size_t>(*titled[at]);
    const std::string shown = platform::QuotedInput(EnglishTitle(*titled[at]));
    if (*titled[at] == ECsvColumn::Path ? at != 0 : at == 0) {
      refusal_ = Refused(Said("its first column is not the path (%1 stands in column %2)")
                             .Text(shown)
                             .Text(std::to_string(at + 1)));
      return;
    }
    if (*titled[at] != ECsvColumn::Path && at_[column] != kNone) {
      refusal_ = Refused(Said("it names the column %1 twice").Text(shown));
      return;
    }
    at_[column] = at;
  }
  for (const ECsvColumn needed : {ECsvColumn::Size, ECsvColumn::Allocated, ECsvColumn::Modified}) {
    if (at_[static_cast<std::size_t>(needed)] == kNone) {
      refusal_ =
          Refused(Said("it moves the columns, but names none %1").Text(platform::QuotedInput(EnglishTitle(needed))));
      return;
    }
  }
  mostColumns_ = headerColumns_;
  leastColumns_ = headerColumns_ - optionalLast;
}

// The listing's own columns end before `end`: the export's columns from there on are
// not in it, and a row holds no more than the header names.
void TCsvLayout::EndOwnColumnsAt(std::size_t end) {
  for (std::size_t column = end; column < kCsvExportColumns; ++column) at_[column] = kNone;
  mostColumns_ = headerColumns_;
}

std::optional<std::string_view> TCsvLayout::Field(std::span<const std::string> row, ECsvColumn column) const {
  const std::size_t at = at_[static_cast<std::size_t>(column)];
  if (at == kNone || at >= row.size()) return std::nullopt;
  return row[at];
}

std::optional<std::string_view> TCsvLayout::PartialMark(std::span<const std::string> row) const {
  if (partialAt_ == kNone || partialAt_ >= row.size()) return std::nullopt;
  return row[partialAt_];
}

bool TCsvLayout::NamesSplit() const {
  return std::ranges::none_of(nameParts_, [](std::size_t at) { return at == kNone; });
}

platform::TMessageText TCsvLayout::ColumnsProblem(std::size_t columns, bool folder) const {
  if (columns > mostColumns_) {
    return Counted("the row has %1 column, more than the header's %2 (rows run together: a line break is missing)",
                   "the row has %1 columns, more than the header's %2 (rows run together: a line break is missing)",
                   columns)
        .Count(mostColumns_);
  }
  const bool shortFileRow = !byTitle_ && !folder && !NamesSplit() && columns == kShortRow;
  if (columns < leastColumns_ && !shortFileRow) {
    return Counted("the row has %1 column, fewer than the header's %2 (a separator or a line break is out of place)",
                   "the row has %1 columns, fewer than the header's %2 (a separator or a line break is out of place)",
                   columns)
        .Count(std::max(headerColumns_, kShortRow));
  }
  return {};
}

}  // namespace veltrum::scan::detail
