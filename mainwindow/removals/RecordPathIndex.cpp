#include "mainwindow/removals/RecordPathIndex.h"

#include "platform/pure/PathParts.h"
#include "scan/FinishedScan.h"

namespace veltrum::mainwindow {

scan::PMFT_RECORD TRecordPathIndex::Find(const scan::TFinishedScan& scan, std::u16string_view path) {
  scan::PMFT_RECORD at = scan.Root();
  if (!at) return nullptr;
  if (rootPath_.empty()) rootPath_ = scan::GetFullPath(at);
  if (!platform::IsPathOrBelow(path, std::u16string_view(rootPath_))) return nullptr;
  std::u16string_view rest = path.substr(platform::WithoutTrailingSlashes(std::u16string_view(rootPath_)).size());
  if (!rest.empty() && rest.front() == u'/') rest.remove_prefix(1);
  while (at && !rest.empty()) {
    const std::size_t slash = rest.find(u'/');
    const std::u16string_view name = rest.substr(0, slash);
    rest = slash == std::u16string_view::npos ? std::u16string_view() : rest.substr(slash + 1);
    at = Child(*at, name);
  }
  return at;
}

scan::PMFT_RECORD TRecordPathIndex::Child(const scan::TMFT_RECORD& folder, std::u16string_view name) {
  if (!folder.Children) return nullptr;
  const auto [place, made] = folders_.try_emplace(&folder);
  TFolderNames& names = place->second;
  if (made) {
    names.exact.reserve(folder.Children->size());
    for (const scan::PMFT_RECORD child : *folder.Children) names.exact.try_emplace(scan::RecordName(*child), child);
  }
  if (const auto found = names.exact.find(name); found != names.exact.end()) return found->second;
  if (!names.foldedMade) {
    names.foldedMade = true;
    names.folded.reserve(folder.Children->size());
    for (const scan::PMFT_RECORD child : *folder.Children) {
      std::u16string key(scan::RecordName(*child));
      scan::UpcaseString(key);
      names.folded.try_emplace(std::move(key), child);
    }
  }
  std::u16string key(name);
  scan::UpcaseString(key);
  const auto found = names.folded.find(key);
  return found == names.folded.end() ? nullptr : found->second;
}

}  // namespace veltrum::mainwindow
