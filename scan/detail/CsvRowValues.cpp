#include "scan/detail/CsvRowValues.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "platform/ShownInput.h"
#include "scan/Filters.h"
#include "scan/PartialListing.h"
#include "scan/detail/CsvLineReader.h"

namespace veltrum::scan::detail {
namespace {

// No file is 2^63 bytes or larger: such a size is a damaged one, and would turn negative
// wherever a size is signed.
constexpr std::uint64_t kLargestSize = std::numeric_limits<std::int64_t>::max();

// A size column's value; a problem noted when it is no number of bytes a file can have.
template <typename Note>
std::uint64_t SizeValue(std::string_view text, Note note) {
  const std::optional<std::uint64_t> value = ParseCsvNumber(text);
  if (!value) {
    note("the size " + platform::QuotedInput(text) + " is not a number of bytes");
  } else if (*value > kLargestSize) {
    note("the size " + platform::QuotedInput(text) + " is larger than any file can be (2^63 bytes or more)");
  } else {
    return *value;
  }
  return 0;
}

// The value of the attributes or a count, up to `most`; a problem noted when it is none.
template <typename Note>
std::uint64_t NumberValue(std::string_view text, std::uint64_t most, const char* what, Note note) {
  const std::optional<std::uint64_t> value = ParseCsvNumber(text);
  if (value && *value <= most) return *value;
  note(std::string("the ") + what + " " + platform::QuotedInput(text) +
       (value ? " are out of range" : " are not a number"));
  return 0;
}

}  // namespace

std::string ReadCsvRowValues(std::span<const std::string> row, const TCsvLayout& layout, bool folder,
                             TMFT_RECORD& values, TStatedCounts& stated) {
  std::string problem;
  const auto note = [&problem](std::string text) {
    if (problem.empty()) problem = std::move(text);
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
      note("the date " + platform::QuotedInput(date) + " is not valid");
    }
  }
  values.ModifiedDate = modified;  // the record is packed: no reference into it
  constexpr std::uint64_t kMostAttributes = std::numeric_limits<std::uint32_t>::max();
  if (!layout.Lacks(ECsvColumn::Attributes))
    values.DOSAttrib =
        static_cast<std::uint32_t>(NumberValue(field(ECsvColumn::Attributes), kMostAttributes, "attributes", note));
  if (folder) values.FileRecFlags = kRecordIsFolder;
  if (const std::optional<std::string_view> mark = layout.PartialMark(row)) {
    if (const std::optional<std::uint32_t> flags = FlagsOfPartialMark(*mark)) {
      values.FileFlags = *flags;
    } else {
      note("the " + std::string(kPartialTitle) + " column holds " + platform::QuotedInput(*mark) +
           ", which no export writes");
    }
  }
  // A row that ends after its attributes gives no counts. A file's counts are not kept
  // and may hold other text, but one that is empty is a separator moved from another
  // column, and one that begins as the export's number and goes on with other text is
  // a line whose line end was lost, with the next line run into it.
  constexpr std::uint64_t kMostCount = std::numeric_limits<std::int32_t>::max();
  const auto count = [&](ECsvColumn column, const char* what) -> std::int32_t {
    const std::optional<std::string_view> text = layout.Field(row, column);
    if (!text) return 0;
    const bool mayBeNumber = text->empty() || (text->front() >= '0' && text->front() <= '9');
    if (!folder && !mayBeNumber) return 0;
    return static_cast<std::int32_t>(NumberValue(*text, kMostCount, what, note));
  };
  stated.files = layout.Field(row, ECsvColumn::Files).has_value();
  stated.folders = layout.Field(row, ECsvColumn::Folders).has_value();
  const std::int32_t files = count(ECsvColumn::Files, "files");
  const std::int32_t folders = count(ECsvColumn::Folders, "folders");
  if (!folder) return problem;
  values.SubFoldersNumFiles = files;
  values.SubFoldersNumDirs = folders;
  // A folder's size is the sum of what it holds: one that holds nothing but has bytes
  // is a file whose path gained a separator at its end, and its bytes would be lost.
  if (stated.files && files == 0 && folders == 0 && values.FileSize > 0)
    note("the folder holds no files or folders but " + std::to_string(values.FileSize) +
         " bytes (a file's path with a separator after it)");
  return problem;
}

}  // namespace veltrum::scan::detail
