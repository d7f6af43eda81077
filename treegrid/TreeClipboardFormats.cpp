// The per-tree list of offered clipboard formats.
#include "treegrid/TreeClipboardFormats.h"
#include "treegrid/BaseGridTree.h"

#include <algorithm>

namespace veltrum::grid {

namespace {

// Format names are compared without regard to case, as the registry compares them.
bool NameBefore(const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) < 0; }
bool SameName(const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) == 0; }

}  // namespace

bool TClipboardFormats::Accepted(const QString& S) const {
  const TClipboardFormatListEntry* entry = TClipboardFormatList::FindFormat(S);
  return entry && FOwner && FOwner->ClassType()->InheritsFrom(entry->TreeClass);
}

int TClipboardFormats::IndexOf(const QString& S) const {
  auto found = std::lower_bound(FNames.begin(), FNames.end(), S, NameBefore);
  return found != FNames.end() && SameName(*found, S) ? static_cast<int>(found - FNames.begin()) : -1;
}

int TClipboardFormats::Add(const QString& S) {
  if (!Accepted(S)) return -1;
  auto at = std::lower_bound(FNames.begin(), FNames.end(), S, NameBefore);
  if (at != FNames.end() && SameName(*at, S)) return static_cast<int>(at - FNames.begin());
  at = FNames.insert(at, S);
  return static_cast<int>(at - FNames.begin());
}

void TClipboardFormats::Insert(int, const QString& S) { Add(S); }

}  // namespace veltrum::grid
