// ID lists, the array block codec and the path conversion.
#include "dragdrop/ShellIdList.h"

#include "dragdrop/DragDropError.h"
#include "dragdrop/SimpleClipboardFormat.h"
#include "platform/pure/FileNames.h"
#include "platform/pure/PathParts.h"

#include <cstring>

namespace veltrum::dragdrop {

namespace {

// Walks the items of a list; calls visit(item bytes) for each. False when the chain
// leaves the bytes.
template <class Visit>
bool WalkItems(std::span<const std::byte> pidl, Visit&& visit, std::size_t* terminatorAt = nullptr) {
  std::size_t pos = 0;
  while (true) {
    if (pidl.size() < 2 || pos > pidl.size() - 2) return false;
    std::uint16_t count = ReadLE16(pidl, pos);
    if (count == 0) {
      if (terminatorAt) *terminatorAt = pos;
      return true;
    }
    if (count < 2 || count > pidl.size() - pos) return false;
    visit(pidl.subspan(pos + 2, count - 2u));
    pos += count;
  }
}

void AppendItem(TPIDL& pidl, std::string_view component) {
  auto count = static_cast<std::uint16_t>(component.size() + 2);
  pidl.push_back(static_cast<std::byte>(count & 0xFF));
  pidl.push_back(static_cast<std::byte>(count >> 8));
  for (char c : component) pidl.push_back(static_cast<std::byte>(c));
}

void Terminate(TPIDL& pidl) {
  pidl.push_back(std::byte{0});
  pidl.push_back(std::byte{0});
}

}  // namespace

std::size_t PIDLSize(std::span<const std::byte> pidl) {
  std::size_t terminator = 0;
  if (!WalkItems(pidl, [](auto) {}, &terminator)) return 0;
  return terminator + 2;
}

TPIDL JoinPIDLStrings(std::span<const std::byte> parent, std::span<const std::byte> child) {
  TPIDL joined;
  if (parent.size() > 2) joined.assign(parent.begin(), parent.end() - 2);
  joined.insert(joined.end(), child.begin(), child.end());
  return joined;
}

std::string PIDLToString(std::span<const std::byte> pidl) {
  const std::size_t size = PIDLSize(pidl);
  return std::string(reinterpret_cast<const char*>(pidl.data()), size);
}

TPIDL StringToPIDL(std::string_view bytes) {
  const auto pidl = std::as_bytes(std::span(bytes));
  const std::size_t size = PIDLSize(pidl);
  return TPIDL(pidl.begin(), pidl.begin() + static_cast<std::ptrdiff_t>(size));
}

TPIDL PathToPIDL(std::u16string_view path) {
  if (path.empty() || path[0] != u'/') return {};
  std::string bytes = platform::EncodeFileName(path);
  TPIDL pidl;
  std::size_t start = 1;
  while (start <= bytes.size()) {
    std::size_t end = bytes.find('/', start);
    if (end == std::string::npos) end = bytes.size();
    if (end > start) {
      if (end - start > 0xFFFF - 2) return {};
      AppendItem(pidl, std::string_view(bytes).substr(start, end - start));
    }
    start = end + 1;
  }
  Terminate(pidl);
  return pidl;
}

std::u16string PIDLToPath(std::span<const std::byte> pidl) {
  std::string path;
  bool plain = true;
  bool ok = WalkItems(pidl, [&](std::span<const std::byte> item) {
    std::string_view component(reinterpret_cast<const char*>(item.data()), item.size());
    if (component.empty() || component.find('/') != std::string_view::npos ||
        component.find('\0') != std::string_view::npos)
      plain = false;
    path += '/';
    path += component;
  });
  if (!ok || !plain) return {};
  return path.empty() ? u"/" : platform::DecodeFileName(path);
}

void TPIDLList::Add(std::span<const std::byte> pidl) {
  const std::size_t size = PIDLSize(pidl);
  if (size == 0) return;
  list_.emplace_back(pidl.begin(), pidl.begin() + static_cast<std::ptrdiff_t>(size));
  Changed();
}

// Emptying and filling are two changes, each told: a listener sees the list empty
// first, then the copy. A list assigned to itself keeps its items.
void TPIDLList::Assign(const TPIDLList& source) {
  if (&source == this) return;
  Clear();
  list_ = source.list_;
  Changed();
}

void TPIDLList::Clear() {
  list_.clear();
  Changed();
}

void TPIDLList::SetItem(std::size_t index, std::span<const std::byte> pidl) {
  list_.at(index).assign(pidl.begin(), pidl.begin() + static_cast<std::ptrdiff_t>(PIDLSize(pidl)));
  Changed();
}

bool ReadShellIDListArray(std::span<const std::byte> block, TPIDLList& list) {
  list.Clear();
  if (block.size() < 4) return false;
  auto count = static_cast<std::int32_t>(ReadLE32(block, 0));
  if (count < 0) return false;
  // Every item needs at least its offset and an item of its own, hence 12 bytes.
  auto items = static_cast<std::uint64_t>(count);
  if (block.size() < 12 * items + 4 || block.size() < 4 * (items + 2)) return false;
  TPIDLList decoded;
  for (std::uint64_t i = 0; i <= items; ++i) {
    std::uint32_t offset = ReadLE32(block, static_cast<std::size_t>(4 + 4 * i));
    if (offset >= block.size()) return false;
    auto rest = block.subspan(offset);
    std::size_t size = PIDLSize(rest);
    if (size == 0) return false;
    decoded.Add(rest.first(size));
  }
  list.Assign(decoded);
  return list.Count() > 1;
}

std::size_t ShellIDListArraySize(const TPIDLList& list) {
  std::size_t size = 4 * list.Count() + 4;
  for (std::size_t i = 0; i < list.Count(); ++i) size += list.Items(i).size();
  return size;
}

bool WriteShellIDListArray(const TPIDLList& list, std::span<std::byte> block) {
  if (list.Count() == 0 || block.size() < ShellIDListArraySize(list)) return false;
  WriteLE32(block, 0, static_cast<std::uint32_t>(list.Count() - 1));
  std::size_t offset = 4 * list.Count() + 4;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    WriteLE32(block, 4 + 4 * i, static_cast<std::uint32_t>(offset));
    const TPIDL& pidl = list.Items(i);
    std::memcpy(block.data() + offset, pidl.data(), pidl.size());
    offset += pidl.size();
  }
  return true;
}

TPIDL CommonParentPIDL(const TUnicodeStrings& names) {
  if (names.Count() == 0) return {};
  std::vector<TPIDL> folders;
  for (std::int32_t i = 0; i < names.Count(); ++i) {
    std::u16string folder(platform::FolderWithSlash(names.Get(i)));
    TPIDL pidl = PathToPIDL(folder);
    if (pidl.empty())
      throw EDragDropError("Invalid filename: " + platform::EncodeFileName(folder));
    folders.push_back(std::move(pidl));
  }
  std::size_t common = folders[0].size() - 2;
  for (std::size_t f = 1; f < folders.size() && common > 0; ++f) {
    const TPIDL& a = folders[0];
    const TPIDL& b = folders[f];
    std::size_t walked = 0;
    while (walked < common) {
      std::uint16_t countA = ReadLE16(a, walked), countB = ReadLE16(b, walked);
      if (countA == 0 || countA != countB || std::memcmp(a.data() + walked, b.data() + walked, countA) != 0) break;
      walked += countA;
    }
    common = walked;
  }
  TPIDL parent(folders[0].begin(), folders[0].begin() + static_cast<std::ptrdiff_t>(common));
  Terminate(parent);
  return parent;
}

bool FilenamesToPIDLs(const TUnicodeStrings& names, TPIDLList& list) {
  list.Clear();
  if (names.Count() == 0) return false;
  TPIDL parent = CommonParentPIDL(names);
  if (parent.empty()) return false;
  list.Add(parent);
  std::size_t parentItems = parent.size() - 2;
  for (std::int32_t i = 0; i < names.Count(); ++i) {
    TPIDL absolute = PathToPIDL(names.Get(i));
    if (absolute.size() < parentItems + 2) {
      list.Clear();
      return false;
    }
    list.Add(std::span<const std::byte>(absolute).subspan(parentItems));
  }
  return true;
}

std::int32_t TPIDLsToFilenamesStrings::GetCount() const {
  return pidls_.Count() > 1 ? static_cast<std::int32_t>(pidls_.Count() - 1) : 0;
}

std::u16string TPIDLsToFilenamesStrings::Get(std::int32_t index) const {
  if (index < 0 || index > static_cast<std::int32_t>(pidls_.Count()) - 2)
    throw EDragDropError("Filename index out of range");
  TPIDL joined = JoinPIDLStrings(pidls_.Items(0), pidls_.Items(static_cast<std::size_t>(index) + 1));
  return PIDLToPath(joined);
}

bool StringsToPIDLs(const QStringList& names, TPIDLList& list) {
  QStringList shared = names;
  return FilenamesToPIDLs(TUnicodeStringsAdapter(shared), list);
}

void TPIDLsToFilenamesStrings::Assign(const TUnicodeStrings& source) {
  if (&source == this) return;
  TUpdateBatch batch(*this);
  FilenamesToPIDLs(source, pidls_);
}

void TPIDLsToFilenamesStrings::Assign(const QStringList& source) {
  TUpdateBatch batch(*this);
  StringsToPIDLs(source, pidls_);
}

}  // namespace veltrum::dragdrop
