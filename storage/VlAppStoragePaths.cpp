// Path grammar of the settings store: normalising, joining, splitting and the naming
// rules for list items, characters and integers inside a path.
#include "storage/VlAppStoragePaths.h"

#include <QStringView>

#include "platform/pure/AsciiText.h"

namespace veltrum::storage {
namespace {

// Removes the last `count` segments (each stored with its trailing backslash).
void DropSegments(std::u16string& result, size_t count) {
  size_t end = result.size();
  while (count > 0 && end > 0) {
    size_t start = end - 1;  // the backslash ending the segment
    while (start > 0 && result[start - 1] != u'\\') --start;
    end = start;
    --count;
  }
  result.resize(count > 0 ? 0 : end);
}

}  // namespace

std::u16string NormalizePaths(std::span<const std::u16string_view> paths) {
  std::u16string result;
  if (paths.empty()) return result;
  size_t first = 0;
  for (size_t i = paths.size() - 1; i >= 1; --i) {
    if (!paths[i].empty() && paths[i].front() == u'\\') {
      first = i;
      break;
    }
  }
  size_t capacity = 0;
  for (size_t i = first; i < paths.size(); ++i) capacity += paths[i].size() + 1;
  result.reserve(capacity);
  for (size_t i = first; i < paths.size(); ++i) {
    const std::u16string_view element = paths[i];
    size_t pos = 0;
    while (pos < element.size()) {
      if (element[pos] == u'\\') {
        ++pos;
        continue;
      }
      const size_t start = pos;
      bool onlyDots = true;
      while (pos < element.size() && element[pos] != u'\\') {
        onlyDots = onlyDots && element[pos] == u'.';
        ++pos;
      }
      const std::u16string_view segment = element.substr(start, pos - start);
      if (!onlyDots) {
        result.append(segment);
        result.push_back(u'\\');
      } else if (segment.size() >= 2) {
        DropSegments(result, segment.size() - 1);
      }
    }
  }
  if (!result.empty()) result.pop_back();
  return result;
}

std::u16string NormalizePaths(std::initializer_list<std::u16string_view> paths) {
  return NormalizePaths(std::span<const std::u16string_view>(paths.begin(), paths.size()));
}

void SplitAtLastBackslash(std::u16string_view path, std::u16string& key,
                          std::u16string& valueName) {
  const size_t cut = path.rfind(u'\\');
  if (cut == std::u16string_view::npos) {
    key.clear();
    valueName.assign(path);
  } else {
    key.assign(path.substr(0, cut));
    valueName.assign(path.substr(cut + 1));
  }
}

static std::u16string Decimal(int64_t value) {
  const std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

std::u16string ItemNameIndexPath(std::u16string_view itemName, int32_t index,
                                 bool useOldItemNameFormat) {
  std::u16string result(itemName);
  if (useOldItemNameFormat) return result + Decimal(index);
  return result + u'[' + Decimal(index) + u']';
}

std::u16string GetCharName(char16_t ch) {
  if (ch >= 33 && ch <= 122) return std::u16string(u"Char_") + ch;
  return u"Char#" + Decimal(ch);
}

std::u16string GetIntName(int32_t value) { return u"Int_" + Decimal(value); }

bool IsListItemName(std::u16string_view name) {
  const size_t cut = name.rfind(u'\\');
  if (cut != std::u16string_view::npos) name.remove_prefix(cut + 1);
  return name.size() >= 5 && SameText(name.substr(0, 4), u"Item") && name[4] >= u'0' &&
         name[4] <= u'9';
}

std::vector<std::u16string> SplitCommaText(std::u16string_view text) {
  std::vector<std::u16string> items;
  size_t pos = 0;
  const auto skipBlanks = [&] {
    while (pos < text.size() && text[pos] <= u' ') ++pos;
  };
  skipBlanks();
  while (pos < text.size()) {
    std::u16string item;
    if (text[pos] == u'"') {
      ++pos;
      while (pos < text.size()) {
        if (text[pos] == u'"') {
          if (pos + 1 < text.size() && text[pos + 1] == u'"') {
            item.push_back(u'"');
            pos += 2;
            continue;
          }
          ++pos;
          break;
        }
        item.push_back(text[pos++]);
      }
    } else {
      const size_t start = pos;
      while (pos < text.size() && text[pos] > u' ' && text[pos] != u',') ++pos;
      item.assign(text.substr(start, pos - start));
    }
    items.push_back(std::move(item));
    skipBlanks();
    if (pos < text.size() && text[pos] == u',') {
      if (pos + 1 == text.size()) items.emplace_back();
      ++pos;
      skipBlanks();
    }
  }
  return items;
}

bool SameText(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i];
    char16_t y = b[i];
    if (x == y) continue;
    if (x >= 128 || y >= 128) {
      return QStringView(a.data(), qsizetype(a.size()))
                 .compare(QStringView(b.data(), qsizetype(b.size())), Qt::CaseInsensitive) ==
             0;
    }
    if (platform::AsciiUpper(x) != platform::AsciiUpper(y)) return false;
  }
  return true;
}

std::u16string_view TrimBlanks(std::u16string_view text) {
  while (!text.empty() && text.front() <= u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() <= u' ') text.remove_suffix(1);
  return text;
}

}  // namespace veltrum::storage
