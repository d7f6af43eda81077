#include "scan/detail/CsvRowValues.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "platform/pure/MessageText.h"
#include "platform/pure/ShownInput.h"
#include "scan/Filters.h"
#include "scan/PartialListing.h"
#include "scan/detail/CsvLineReader.h"

namespace veltrum::scan::detail {
namespace {

using platform::Counted;
using platform::Said;

// No file is 2^63 bytes or larger: such a size is a damaged one, and would turn negative
// wherever a size is signed.
constexpr std::uint64_t kLargestSize = std::numeric_limits<std::int64_t>::max();

// A size column's value; a problem noted when it is no number of bytes a file can have.
template <typename Note>
std::uint64_t SizeValue(std::string_view text, Note note) {
  const std::optional<std::uint64_t> value = ParseCsvNumber(text);
  if (!value) {
    note(Said("the size %1 is not a number of bytes").Text(platform::QuotedInput(text)));
  } else if (*value > kLargestSize) {
    note(Said("the size %1 is larger than any file can be (2^63 bytes or more)").Text(platform::QuotedInput(text)));
  } else {
    return *value;
  }
  return 0;
}

// The columns read as numbers besides the sizes.
enum class ENumberColumn { Attributes, Files, Folders };

// Why the column's text is no value of it: none at all, or one out of its range.
platform::TMessageText NumberProblem(ENumberColumn column, std::string_view text, bool outOfRange) {
  platform::TMessageText problem;
  switch (column) {
    case ENumberColumn::Attributes:
      problem = outOfRange ? Said("the attributes %1 are out of range") : Said("the attributes %1 are not a number");
      break;
    case ENumberColumn::Files:
      problem = outOfRange ? Said("the files %1 are out of range") : Said("the files %1 are not a number");
      break;
    case ENumberColumn::Folders:
      problem = outOfRange ? Said("the folders %1 are out of range") : Said("the folders %1 are not a number");
      break;
  }
  return std::move(problem.Text(platform::QuotedInput(text)));
}

// The value of the attributes or a count, up to `most`; a problem noted when it is none.
template <typename Note>
std::uint64_t NumberValue(std::string_view text, std::uint64_t most, ENumberColumn column, Note note) {
  const std::optional<std::uint64_t> value = ParseCsvNumber(text);
  if (value && *value <= most) return *value;
  note(NumberProblem(column, text, value.has_value()));
  return 0;
}

}  // namespace

platform::TMessageText ReadCsvRowValues(std::span<const std::string> row, const TCsvLayout& layout, bool folder,
                                        TMFT_RECORD& values, TStatedCounts& stated) {
  platform::TMessageText problem;
  const auto note = [&problem](platform::TMessageText text) {
    if (problem.Empty()) problem = std::move(text);
  };
  // A column the row ends before reads empty: its shape is told before its values.
  const auto field = [&](ECsvColumn column) { return layout.Field(row, column).value_or(std::string_view()); };
  values.FileSize = SizeValue(field(ECsvColumn::Size), note);
  const std::string_view allocated = field(ECsvColumn::Allocated);
  values.AllocSize = SizeValue(allocated, note);
  values.DoNotCountFlag = allocated.size() > 1 && allocated.front() == '0';
  const std::string_view date = field(ECsvColumn::Modified);
  // A record without a date is written as day 0 in local time, which turns back into 0;
  // exports before that left the date empty, which reads as none too.
  double modified = 0;
  if (!IsBlankCsvText(date)) {
    if (ParseCsvDate(date, modified)) {
      modified = LocalToUTC(modified);
    } else {
      note(Said("the date %1 is not valid").Text(platform::QuotedInput(date)));
    }
  }
  values.ModifiedDate = modified;  // the record is packed: no reference into it
  constexpr std::uint64_t kMostAttributes = std::numeric_limits<std::uint32_t>::max();
  if (!layout.Lacks(ECsvColumn::Attributes)) {
    values.DOSAttrib = static_cast<std::uint32_t>(
        NumberValue(field(ECsvColumn::Attributes), kMostAttributes, ENumberColumn::Attributes, note));
  }
  if (folder) values.FileRecFlags = kRecordIsFolder;
  if (const std::optional<std::string_view> mark = layout.PartialMark(row)) {
    if (const std::optional<std::uint32_t> flags = FlagsOfPartialMark(*mark)) {
      values.FileFlags = *flags;
    } else {
      note(Said("the %1 column holds %2, which no export writes")
               .Text(std::string(kPartialTitle))
               .Text(platform::QuotedInput(*mark)));
    }
  }
  // A row that ends after its attributes gives no counts. A file's counts are not kept
  // and may hold other text, but one that is empty is a separator moved from another
  // column, and one that begins as the export's number and goes on with other text is
  // a line whose line end was lost, with the next line run into it.
  constexpr std::uint64_t kMostCount = std::numeric_limits<std::int32_t>::max();
  const auto count = [&](ECsvColumn column, ENumberColumn what) -> std::int32_t {
    const std::optional<std::string_view> text = layout.Field(row, column);
    if (!text) return 0;
    const bool mayBeNumber = text->empty() || (text->front() >= '0' && text->front() <= '9');
    if (!folder && !mayBeNumber) return 0;
    return static_cast<std::int32_t>(NumberValue(*text, kMostCount, what, note));
  };
  stated.files = layout.Field(row, ECsvColumn::Files).has_value();
  stated.folders = layout.Field(row, ECsvColumn::Folders).has_value();
  const std::int32_t files = count(ECsvColumn::Files, ENumberColumn::Files);
  const std::int32_t folders = count(ECsvColumn::Folders, ENumberColumn::Folders);
  if (!folder) return problem;
  values.SubFoldersNumFiles = files;
  values.SubFoldersNumDirs = folders;
  // A folder's size is the sum of what it holds: one that holds nothing but has bytes
  // is a file whose path gained a separator at its end, and its bytes would be lost.
  if (stated.files && files == 0 && folders == 0 && values.FileSize > 0)
    note(Counted("the folder holds no files or folders but %1 byte (a file's path with a separator after it)",
                 "the folder holds no files or folders but %1 bytes (a file's path with a separator after it)",
                 values.FileSize));
  return problem;
}

}  // namespace veltrum::scan::detail
