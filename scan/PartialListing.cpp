#include "scan/PartialListing.h"

namespace veltrum::scan {
namespace {

// What the scan could not read, most telling first: a record is written with the first
// word whose flags it has all of.
struct TMark {
  std::string_view word;
  std::uint32_t flags;
};
constexpr TMark kNotReadMarks[] = {
    {"cancelled", kRecordNotRead | kRecordCutShort},
    {"not read", kRecordNotRead},
    {"cut short", kRecordCutShort},
};
// Any other lower bound: below a folder not read (which its own marked row tells again
// on re-import) or a folder a listing left partly out.
constexpr TMark kLowerBound = {"lower bound", kRecordListedPartly};

}  // namespace

std::string_view PartialMark(const TMFT_RECORD& record) {
  const std::uint32_t flags = FieldValue(record.FileFlags);
  for (const TMark& mark : kNotReadMarks) {
    if ((flags & mark.flags) == mark.flags) return mark.word;
  }
  return TotalsAreLowerBound(record) ? kLowerBound.word : std::string_view();
}

std::optional<std::uint32_t> FlagsOfPartialMark(std::string_view word) {
  if (word.empty()) return 0;
  if (word == kLowerBound.word) return kLowerBound.flags;
  for (const TMark& mark : kNotReadMarks) {
    if (word == mark.word) return mark.flags;
  }
  return std::nullopt;
}

}  // namespace veltrum::scan
