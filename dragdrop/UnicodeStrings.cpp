// UTF-16 string lists.
#include "dragdrop/UnicodeStrings.h"

#include "dragdrop/DragDropError.h"
#include "platform/replacement/FileReplace.h"

#include <span>

namespace veltrum::dragdrop {

namespace {

std::u16string FromQString(const QString& s) { return {reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size())}; }
QString ToQString(const std::u16string& s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

void TUnicodeStrings::IndexError(std::int32_t index) {
  throw EDragDropError("List index out of bounds (" + std::to_string(index) + ")");
}

std::int32_t TUnicodeStrings::Add(const std::u16string& value) {
  std::int32_t index = GetCount();
  Insert(index, value);
  return index;
}

std::int32_t TUnicodeStrings::IndexOf(std::u16string_view value) const {
  for (std::int32_t i = GetCount() - 1; i >= 0; --i)
    if (Get(i) == value) return i;
  return -1;
}

void TUnicodeStrings::Exchange(std::int32_t index1, std::int32_t index2) {
  if (index1 < 0 || index1 >= GetCount()) IndexError(index1);
  if (index2 < 0 || index2 >= GetCount()) IndexError(index2);
  TUpdateBatch batch(*this);
  std::u16string first = Get(index1), second = Get(index2);
  Put(index2, first);
  Put(index1, second);
}

void TUnicodeStrings::Move(std::int32_t currentIndex, std::int32_t newIndex) {
  if (currentIndex < 0 || currentIndex >= GetCount()) IndexError(currentIndex);
  if (newIndex < 0 || newIndex >= GetCount()) IndexError(newIndex);
  TUpdateBatch batch(*this);
  std::u16string value = Get(currentIndex);
  Delete(currentIndex);
  Insert(newIndex, value);
}

void TUnicodeStrings::BeginUpdate() {
  if (updateCount_ == 0) Changing();
  ++updateCount_;
}

void TUnicodeStrings::EndUpdate() {
  --updateCount_;
  if (updateCount_ == 0) Changed();
}

void TUnicodeStrings::Changed() {
  if (updateCount_ == 0 && OnChange) OnChange();
}

void TUnicodeStrings::Changing() {
  if (updateCount_ == 0 && OnChanging) OnChanging();
}

std::u16string TUnicodeStrings::Text() const {
  std::int32_t count = GetCount();
  if (count == 0) return {};
  std::size_t length = 2 * static_cast<std::size_t>(count - 1);
  for (std::int32_t i = 0; i < count; ++i) length += Get(i).size();
  std::u16string text;
  text.reserve(length);
  for (std::int32_t i = 0; i < count; ++i) {
    if (i) text += u"\r\n";
    text += Get(i);
  }
  return text;
}

void TUnicodeStrings::SetText(std::u16string_view text) {
  TUpdateBatch batch(*this);
  Clear();
  if (text.empty()) return;
  std::int32_t breaks = 0;
  for (char16_t c : text) breaks += c == u'\n' || c == u'\r';
  SetCapacity(breaks + 1);
  std::size_t i = 0;
  while (i < text.size() && text[i] != 0) {
    std::size_t start = i;
    while (i < text.size() && text[i] != 0 && text[i] != u'\r' && text[i] != u'\n') ++i;
    Add(std::u16string(text.substr(start, i - start)));
    if (i < text.size() && text[i] == u'\r') ++i;
    if (i < text.size() && text[i] == u'\n') ++i;
  }
}

namespace {

// The UTF-16 units as they lie in memory on a little-endian machine, whatever this one is.
std::string LittleEndianUnits(std::u16string_view text) {
  std::string bytes(text.size() * 2, '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  return bytes;
}

}  // namespace

void TUnicodeStrings::SaveToStream(IStream& stream) const {
  const std::string bytes = LittleEndianUnits(Text());
  std::size_t written = 0;
  if (!bytes.empty() && (!stream.Write(std::as_bytes(std::span(bytes)), written) || written != bytes.size()))
    throw EDragDropError("Stream write error");
}

void TUnicodeStrings::SaveToFile(const std::string& fileName) const {
  if (const platform::ReplaceFailure failure = platform::ReplaceFileContents(fileName, LittleEndianUnits(Text())))
    throw EDragDropError(failure.Text());
}

void TUnicodeStrings::Assign(const TUnicodeStrings& source) {
  if (&source == this) return;
  TUpdateBatch batch(*this);
  Clear();
  SetCapacity(source.GetCount());
  for (std::int32_t i = 0; i < source.GetCount(); ++i) Add(source.Get(i));
}

void TUnicodeStrings::Assign(const QStringList& source) {
  TUpdateBatch batch(*this);
  Clear();
  SetCapacity(static_cast<std::int32_t>(source.size()));
  for (const QString& s : source) Add(FromQString(s));
}

void TUnicodeStrings::AssignTo(QStringList& dest) const {
  dest.clear();
  dest.reserve(GetCount());
  for (std::int32_t i = 0; i < GetCount(); ++i) dest.append(ToQString(Get(i)));
}

void TUnicodeStringList::SetCapacity(std::int32_t value) {
  strings_.resize(static_cast<std::size_t>(std::max(value, count_)));
}

std::u16string TUnicodeStringList::Get(std::int32_t index) const {
  if (index < 0 || index >= count_) IndexError(index);
  return strings_[static_cast<std::size_t>(index)];
}

void TUnicodeStringList::Put(std::int32_t index, const std::u16string& value) {
  if (index < 0 || index >= count_) IndexError(index);
  Changing();
  strings_[static_cast<std::size_t>(index)] = value;
  Changed();
}

void TUnicodeStringList::Grow() {
  std::int32_t capacity = GetCapacity();
  std::int32_t delta = capacity > 64 ? capacity / 4 : capacity > 8 ? 16 : 4;
  strings_.resize(static_cast<std::size_t>(capacity + delta));
}

void TUnicodeStringList::Insert(std::int32_t index, const std::u16string& value) {
  if (index < 0 || index > count_) IndexError(index);
  Changing();
  if (count_ == GetCapacity()) Grow();
  for (std::int32_t i = count_; i > index; --i)
    strings_[static_cast<std::size_t>(i)] = std::move(strings_[static_cast<std::size_t>(i - 1)]);
  strings_[static_cast<std::size_t>(index)] = value;
  ++count_;
  Changed();
}

void TUnicodeStringList::Clear() {
  Changing();
  for (std::int32_t i = 0; i < count_; ++i) strings_[static_cast<std::size_t>(i)].clear();
  count_ = 0;
  Changed();
}

void TUnicodeStringList::Delete(std::int32_t index) {
  if (index < 0 || index >= count_) IndexError(index);
  Changing();
  --count_;
  for (std::int32_t i = index; i < count_; ++i)
    strings_[static_cast<std::size_t>(i)] = std::move(strings_[static_cast<std::size_t>(i + 1)]);
  strings_[static_cast<std::size_t>(count_)].clear();
  Changed();
}

std::u16string TUnicodeStringsAdapter::Get(std::int32_t index) const {
  if (index < 0 || index >= GetCount()) IndexError(index);
  return FromQString(strings_.at(index));
}

void TUnicodeStringsAdapter::Put(std::int32_t index, const std::u16string& value) {
  if (index < 0 || index >= GetCount()) IndexError(index);
  strings_[index] = ToQString(value);
}

void TUnicodeStringsAdapter::Insert(std::int32_t index, const std::u16string& value) {
  if (index < 0 || index > GetCount()) IndexError(index);
  strings_.insert(index, ToQString(value));
}

void TUnicodeStringsAdapter::Delete(std::int32_t index) {
  if (index < 0 || index >= GetCount()) IndexError(index);
  strings_.removeAt(index);
}

}  // namespace veltrum::dragdrop
