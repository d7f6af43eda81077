#include "scan/detail/FileNameRules.h"

#include "scan/MftRecord.h"
#include "scan/UpcaseTable.h"

namespace veltrum::scan::detail {
namespace {

constexpr char16_t kFirstEscape = 0xDC80;
constexpr char16_t kLastEscape = 0xDCFF;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

bool IsLoneEscape(std::u16string_view name, std::size_t i) {
  return name[i] >= kFirstEscape && name[i] <= kLastEscape && !(i > 0 && IsHighSurrogate(name[i - 1]));
}

}  // namespace

const char* ImpossibleName(std::u16string_view name, std::uint64_t recNo) {
  if (name.find_first_of(std::u16string_view(u"/\0", 2)) != std::u16string_view::npos)
    return "it holds a name with a slash or NUL in it";
  if ((name == u"." && recNo != kRootFolderRecNo) || name == u"..") return "it holds a name that is a dot or two";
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
