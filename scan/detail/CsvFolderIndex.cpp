#include "scan/detail/CsvFolderIndex.h"

#include <algorithm>
#include <cstdint>

#include "scan/RecordSink.h"
#include "scan/UpcaseTable.h"

namespace veltrum::scan::detail {
namespace {

void Fold(std::u16string& name) {
  for (char16_t& unit : name) unit = UpcaseUnit(unit);
}

std::u16string Folded(std::u16string_view name) {
  std::u16string folded(name);
  Fold(folded);
  return folded;
}

bool SameFolded(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return UpcaseUnit(x) == UpcaseUnit(y); });
}

std::size_t Mixed(PMFT_RECORD parent, std::size_t nameHash) {
  return nameHash ^ (std::hash<PMFT_RECORD>{}(parent) * 0x9E3779B97F4A7C15ull);
}

}  // namespace

std::size_t CsvFolderIndex::KeyHash::operator()(const Key& key) const {
  return Mixed(key.parent, std::hash<std::u16string>{}(key.name));
}

void CsvFolderIndex::DetectSeparator(std::u16string_view path) {
  if (separator_ != 0) return;
  if (path.front() == u'/') {
    separator_ = u'/';
  } else if (path.find(u'\\') != std::u16string_view::npos) {
    separator_ = u'\\';
  } else if (path.find(u'/') != std::u16string_view::npos) {
    separator_ = u'/';
  }
  // A path with neither leaves the choice to a later line; it splits the same way.
}

bool CsvFolderIndex::IsBareServer(std::u16string_view path) const {
  return separator_ == u'\\' && path.size() > 2 && path[0] == u'\\' && path[1] == u'\\' &&
         path.find(u'\\', 2) == std::u16string_view::npos;
}

// The folder path holding path; false for a top folder (a drive, a server, the root).
bool CsvFolderIndex::ParentOf(std::u16string_view path, std::u16string_view& parent) const {
  if (separator_ == 0 || IsBareServer(path)) return false;
  if (path.size() == 1 && path.front() == separator_) return false;
  const std::size_t last = path.rfind(separator_);
  if (last == std::u16string_view::npos) return false;
  // "/home" lies in the root "/".
  parent = last == 0 ? path.substr(0, 1) : path.substr(0, last);
  return true;
}

std::u16string_view CsvFolderIndex::NameOf(std::u16string_view path) const {
  if (separator_ == 0 || IsBareServer(path)) return path;
  std::size_t last = path.rfind(separator_);
  if (separator_ == u'\\') {
    const std::size_t drive = path.rfind(u':');
    if (drive != std::u16string_view::npos && (last == std::u16string_view::npos || drive > last)) last = drive;
  }
  if (last == std::u16string_view::npos) return path;
  const std::u16string_view name = path.substr(last + 1);
  return name.empty() ? path : name;
}

bool CsvFolderIndex::ParentRecord(std::u16string_view path, PMFT_RECORD& parent) {
  std::u16string_view parentPath;
  parent = nullptr;
  if (!ParentOf(path, parentPath)) return true;
  if (cacheValid_ && parentPath == cachePath_) {
    parent = cacheRecord_;
    return true;
  }
  if ((parent = Lookup(parentPath)) != nullptr) {
    CacheParent(parentPath, parent);
    return true;
  }
  parent = FindOrCreate(parentPath);
  cacheValid_ = false;
  return parent != nullptr;
}

void CsvFolderIndex::CacheParent(std::u16string_view path, PMFT_RECORD record) {
  cachePath_.assign(path);
  cacheRecord_ = record;
  cacheValid_ = true;
}

// The folder paths from the top down to path: "C:", "C:\a", "C:\a\b". Each step looks
// back only over the last name, so a path of any depth splits in linear time.
void CsvFolderIndex::SplitIntoLevels(std::u16string_view path) {
  levels_.clear();
  for (std::u16string_view current = path;;) {
    levels_.push_back(current);
    std::u16string_view up;
    if (!ParentOf(current, up)) break;
    current = up;
  }
  std::reverse(levels_.begin(), levels_.end());
}

// The folder named name directly in parent (nil: a top folder); the exact name first,
// then, when allowed, the name in other case.
PMFT_RECORD CsvFolderIndex::Child(PMFT_RECORD parent, std::u16string_view name, bool allowFolded) {
  key_.parent = parent;
  key_.name.assign(name);
  if (auto found = exact_.find(key_); found != exact_.end()) return found->second;
  if (!allowFolded) return nullptr;
  Fold(key_.name);  // in place: every file row asks, and most find nothing
  if (auto found = folded_.find(key_); found != folded_.end()) return found->second;
  return nullptr;
}

// The folder record of path, found name by name from the top.
PMFT_RECORD CsvFolderIndex::Lookup(std::u16string_view path) {
  SplitIntoLevels(path);
  PMFT_RECORD at = nullptr;
  for (const std::u16string_view level : levels_) {
    at = Child(at, NameOf(level), FoldsCase());
    if (at == nullptr) return nullptr;
  }
  return at;
}

bool CsvFolderIndex::TakeMade(PMFT_RECORD folder) {
  if (made_.erase(folder) == 0) return false;
  ++filledInPlace_;
  return true;
}

void CsvFolderIndex::Remember(PMFT_RECORD parent, std::u16string_view name, PMFT_RECORD record) {
  exact_.try_emplace(Key{parent, std::u16string(name)}, record);
  folded_.try_emplace(Key{parent, Folded(name)}, record);
}

void CsvFolderIndex::AddFolder(PMFT_RECORD parent, std::u16string_view name, PMFT_RECORD record) {
  Remember(parent, name, record);
}

// The folder record of path, made with its missing ancestors (top first) when absent.
PMFT_RECORD CsvFolderIndex::FindOrCreate(std::u16string_view path) {
  SplitIntoLevels(path);
  PMFT_RECORD parent = nullptr;
  for (const std::u16string_view level : levels_) {
    const std::u16string_view name = NameOf(level);
    if (PMFT_RECORD known = Child(parent, name, FoldsCase())) {
      parent = known;
      continue;
    }
    if (FileTaken(parent, name)) return nullptr;
    PMFT_RECORD folder = NewMFTRecord();
    SetRecordName(*folder, name);
    sink_.AddFolder(folder, parent);
    Remember(parent, name, folder);
    made_.insert(folder);
    parent = folder;
  }
  CacheParent(path, parent);
  return parent;
}

std::size_t CsvFolderIndex::FileHash(PMFT_RECORD parent, std::u16string_view name) const {
  // FNV-1a over the units, folded where names fold: no copy of the name.
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (const char16_t unit : name) hash = (hash ^ (FoldsCase() ? UpcaseUnit(unit) : unit)) * 0x100000001B3ull;
  return Mixed(parent, static_cast<std::size_t>(hash));
}

bool CsvFolderIndex::SameFile(const TMFT_RECORD& file, PMFT_RECORD parent, std::u16string_view name) const {
  const PMFT_RECORD fileParent = file.ParentMFTRec;
  const std::u16string_view taken = RecordName(file);
  return fileParent == parent && (FoldsCase() ? SameFolded(taken, name) : taken == name);
}

bool CsvFolderIndex::FileTaken(PMFT_RECORD parent, std::u16string_view name) const {
  if (files_.empty()) return false;
  const std::size_t hash = FileHash(parent, name);
  const std::size_t mask = files_.size() - 1;
  for (std::size_t at = hash & mask; files_[at].file != nullptr; at = (at + 1) & mask) {
    if (files_[at].hash == hash && SameFile(*files_[at].file, parent, name)) return true;
  }
  return false;
}

void CsvFolderIndex::AddFile(PMFT_RECORD record) {
  if (2 * (fileCount_ + 1) > files_.size()) {
    std::vector<FileSlot> held(std::max<std::size_t>(64, files_.size() * 2));
    held.swap(files_);
    fileCount_ = 0;
    for (const FileSlot& slot : held)
      if (slot.file != nullptr) Claim(slot);
  }
  Claim({FileHash(record->ParentMFTRec, RecordName(*record)), record});
}

void CsvFolderIndex::Claim(FileSlot slot) {
  const std::size_t mask = files_.size() - 1;
  std::size_t at = slot.hash & mask;
  while (files_[at].file != nullptr) at = (at + 1) & mask;
  files_[at] = slot;
  ++fileCount_;
}

}  // namespace veltrum::scan::detail
