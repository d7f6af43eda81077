#include "scan/detail/FileNameRules.h"

#include <algorithm>
#include <cstring>

#include "scan/MftRecord.h"
#include "scan/UpcaseTable.h"

namespace veltrum::scan::detail {
namespace {

constexpr char16_t kFirstEscape = 0xDC80;
constexpr char16_t kLastEscape = 0xDCFF;

// Every name of a table is checked, and names are short: their units are tested four at
// a time, as the 16-bit lanes of a word.
constexpr std::uint64_t kLanes = 0x0001000100010001ull;
constexpr std::uint64_t Lanes(char16_t unit) { return kLanes * unit; }

// Whether a lane of the word is zero: subtracting one from each lane borrows into a
// lane's top bit, not set before, only where that lane was zero.
constexpr bool AnyZeroLane(std::uint64_t word) { return ((word - kLanes) & ~word & Lanes(0x8000)) != 0; }

// Whether test holds for a word of four of the name's units. The last word overlaps the
// one before it, and a name shorter than four repeats its first unit: a test for any
// unit does not mind seeing one twice.
template <typename WordTest>
bool AnyWordOfUnits(std::u16string_view name, WordTest test) {
  if (name.empty()) return false;
  std::uint64_t word = 0;
  if (name.size() < 4) {
    char16_t units[4] = {name[0], name[0], name[0], name[0]};
    std::copy(name.begin(), name.end(), units + (4 - name.size()));
    std::memcpy(&word, units, sizeof word);
    return test(word);
  }
  for (std::size_t i = 0; i + 4 < name.size(); i += 4) {
    std::memcpy(&word, name.data() + i, sizeof word);
    if (test(word)) return true;
  }
  std::memcpy(&word, name.data() + name.size() - 4, sizeof word);
  return test(word);
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

bool IsLoneEscape(std::u16string_view name, std::size_t i) {
  return name[i] >= kFirstEscape && name[i] <= kLastEscape && !(i > 0 && IsHighSurrogate(name[i - 1]));
}

}  // namespace

const char* ImpossibleName(std::u16string_view name, std::uint64_t recNo) {
  if (AnyWordOfUnits(name, [](std::uint64_t word) { return AnyZeroLane(word) || AnyZeroLane(word ^ Lanes(u'/')); }))
    return "it holds a name with a slash or NUL in it";
  if (name.size() <= 2 && ((name == u"." && recNo != kRootFolderRecNo) || name == u".."))
    return "it holds a name that is a dot or two";
  return nullptr;
}

bool IsShortName(std::u16string_view name) {
  const std::size_t dot = name.find(u'.');
  const std::u16string_view base = name.substr(0, dot);
  if (base.empty() || base.size() > 8) return false;
  if (dot != std::u16string_view::npos) {
    const std::u16string_view extension = name.substr(dot + 1);
    if (extension.empty() || extension.size() > 3 || extension.find(u'.') != std::u16string_view::npos) return false;
  }
  static constexpr std::u16string_view kNotInShortNames = u"\"*+,/:;<=>?[\\]| ";
  for (const char16_t unit : name) {
    if (unit == u'.') continue;
    if (unit < 0x20 || kNotInShortNames.find(unit) != std::u16string_view::npos || UpcaseUnit(unit) != unit)
      return false;
  }
  return true;
}

bool EscapeLoneSurrogateBytes(std::u16string_view name, std::u16string& escaped) {
  // Hardly a name holds one: the units of the escapes' range are looked for first.
  static_assert((kFirstEscape & 0xFF80) == kFirstEscape && kLastEscape == kFirstEscape + 0x7F);
  const auto holdsEscapes = [](std::uint64_t word) { return AnyZeroLane((word & Lanes(0xFF80)) ^ Lanes(kFirstEscape)); };
  if (!AnyWordOfUnits(name, holdsEscapes)) return false;
  std::size_t i = 0;
  while (i < name.size() && !IsLoneEscape(name, i)) ++i;
  if (i == name.size()) return false;
  escaped.assign(name.substr(0, i));
  for (; i < name.size(); ++i) {
    if (!IsLoneEscape(name, i)) {
      escaped.push_back(name[i]);
      continue;
    }
    // The three bytes of the unit's three-byte form, each as the escape of that byte.
    const char16_t unit = name[i];
    for (const unsigned byte : {0xE0u | (unit >> 12), 0x80u | ((unit >> 6) & 0x3Fu), 0x80u | (unit & 0x3Fu)})
      escaped.push_back(static_cast<char16_t>(0xDC00u | byte));
  }
  return true;
}

}  // namespace veltrum::scan::detail
