// Places decoded table records in the record store: a new entry, the completion of an
// entry that exists already (a parent placeholder, a file still missing its size or
// name), or nothing. Links every entry to its parent folder, making a placeholder for a
// parent not seen yet.
//
// Parent numbers come from the disk. A parent at or beyond the table's end
// (FRecNoLimit) is unknown: no placeholder is made for it, and the record ends up an
// orphan. The root (record 5) is never linked below another folder, so a damaged root
// can not close a loop in the tree.
//
// The sources that make their own records hand them over through the record sink
// (scan/RecordSink.h), which numbers them in the order they come. Table records do not:
// their numbers are the disk's, a parent often arrives after its entries, and a record
// may complete one placed before, so they are placed here.
#include <cstring>

#include "scan/NtfsFiles.h"

namespace veltrum::scan {
namespace {

// A date an entry does not know yet: none read (0), or a time of 0 (1601-01-01), which
// a name in another record of the file may know. Asked three times for every name placed.
bool DateUnknown(double date) {
  return (date > -1 && date < 1) || date == TNTFS_FILES::kTimeZeroDate;  // a whole-day part of 0, or that time
}

// Whether a record holds a name of its own that an entry must show.
bool HoldsAName(const TMFT_RECORD& r) { return r.Filename != nullptr; }

}  // namespace

PMFT_RECORD TNTFS_FILES::MakeParentPlaceholder(std::uint64_t parentRec, std::uint64_t childRec) {
  if (parentRec == 0) return nullptr;
  if (parentRec >= FRecNoLimit) {
    NoteDamagedRecord(childRec, "it names a folder beyond the end of the table");
    return nullptr;
  }
  PMFT_RECORD placeholder = nullptr;
  try {
    placeholder = NewMFTRecord();
    placeholder->RecNo = parentRec;
    AddToDirList(placeholder);
  } catch (...) {
    DisposeMFTRecord(placeholder);
    return nullptr;
  }
  try {
    AddToFileList(placeholder);
  } catch (...) {
    // Not owned by the file list: take it out of the folder list again.
    FDirList.pop_back();
    if (parentRec < FDirListIndex.size() && FDirListIndex[parentRec] == static_cast<std::int32_t>(FDirList.size() + 1)) {
      FDirListIndex[parentRec] = 0;
    }
    DisposeMFTRecord(placeholder);
    return nullptr;
  }
  return placeholder;
}

void TNTFS_FILES::PlaceDecodedRecord(TMFT_RECORD& target, THardLinkList& links) {
  bool disposeLater = false;
  const std::uint64_t recNo = target.RecNo;
  // An extension record may name record 0, the table's own, as its base.
  const bool extension = target.BaseFileRec != 0;
  const std::uint64_t baseNumber = target.BaseFileRec & kRecordNumberMask;
  const bool holdsNames = target.Filename != nullptr || !links.Empty();
  const TPlacement placed = PlaceRecord(&target, false, disposeLater);
  bool shown = placed.shown;
  if (placed.owned) {
    // The name now belongs to an entry of the store.
    target.Filename = nullptr;
    target.FilenameLen = 0;
    FreeSideArrays(target);
    FreeChildren(target);
  } else {
    FreeMFTRecordData(&target);
  }
  for (std::size_t i = 0; i < links.Count(); ++i) {
    const PMFT_RECORD copy = links.Items()[i].Copy;
    disposeLater = false;
    TPlacement copyPlaced;
    try {
      // Every name of a file of many costs about what a file does: a copy that becomes an
      // entry of its own is that entry, made no second time.
      copyPlaced = PlaceRecord(copy, true, disposeLater, true);
    } catch (...) {
      // Free what this list still owns (this copy and the rest), then report.
      for (std::size_t j = i; j < links.Count(); ++j) {
        FreeMFTRecordData(links.Items()[j].Copy);
        DisposeMFTRecord(links.Items()[j].Copy);
      }
      links.Clear();
      throw;
    }
    shown |= copyPlaced.shown;
    if (!copyPlaced.owned) {
      FreeMFTRecordData(copy);
      DisposeMFTRecord(copy);
    } else if (copyPlaced.adopted) {
      // The store's now.
    } else if (disposeLater) {
      FFreemeList.push_back(copy);
    } else {
      DisposeMFTRecord(copy);
    }
  }
  links.Clear();
  // A base record is shown by its own entry; an extension record by its names, or
  // through its base's entry (the reconciliation asks).
  if (extension)
    FExtensionPlacements.push_back({recNo, baseNumber, shown, holdsNames});
  else if (!placed.shown)
    MarkRecord(FUnshownRecordMarks, recNo);
}

void TNTFS_FILES::NameAfterTarget(TMFT_RECORD& record) {
  FreeRecordName(record);
  if (!FRootName.empty()) {
    SetRecordName(record, FRootName);
  } else {
    const char16_t drive[2] = {FDriveLetter, u':'};
    SetRecordName(record, std::u16string_view(drive, 2));
  }
}

bool TNTFS_FILES::NameRootAfterTarget() {
  // Whatever record 5 says (zeroed, so only a placeholder stands for it, or with a
  // damaged parent reference, so it kept its "." name), the root is the target.
  const std::int32_t position = SearchDirRec(kRootFolderRecNo);
  if (position < 0 || FDirList[position] == nullptr) return false;
  TMFT_RECORD& root = *FDirList[position];
  NameAfterTarget(root);
  const bool fromItsRecord = (root.FileRecFlags & kRecordInUse) != 0;
  // A placeholder has no flags; the root holds the tree, so it is a folder whatever
  // became of its record, and every view and export descends into it.
  root.FileRecFlags |= kRecordInUse | kRecordIsFolder;
  return fromItsRecord;
}

bool TNTFS_FILES::AddMFTRecord(PMFT_RECORD r, std::uint64_t /*recNo*/, bool isCopy, bool& disposeLater) {
  return PlaceRecord(r, isCopy, disposeLater).owned;
}

TNTFS_FILES::TPlacement TNTFS_FILES::PlaceRecord(PMFT_RECORD r, bool isCopy, bool& disposeLater, bool adoptCopy) {
  disposeLater = false;
  // A reserved record whose name lies in one of its extension records is named by that
  // record, as any other base record is: its entry waits for the name.
  const auto namedElsewhere = [&] {
    return r->BaseFileRec == 0 && !isCopy && !HoldsAName(*r) && FListAccount.NamesOthers(r->RecNo);
  };
  if (r->ParentRec == 0 && !ValidMFTRecNo(r->RecNo) && !namedElsewhere()) {
    // The reserved records that name no file are left out; one with a name belongs in
    // the root and lost its folder to damage.
    if (r->Filename != nullptr && r->BaseFileRec == 0 && !isCopy)
      NoteDamagedRecord(r->RecNo, "a system file that names no folder");
    // Its own entry there is none; an extension record without a name gave its base what it holds.
    return {.owned = false, .shown = r->BaseFileRec != 0 && !HoldsAName(*r)};
  }
  if ((r->FileRecFlags & kRecordInUse) == 0) return {};

  // NTFS marks only a folder's base record as a folder. An extension record of a placed
  // folder (one that holds the folder's name when its attributes overflow) completes that
  // folder, instead of becoming a nameless file whose folder is then lost as an orphan.
  const bool folderExtension =
      r->BaseFileRec != 0 && !IsFolder(*r) && SearchDirRec(r->BaseFileRec & kRecordNumberMask) >= 0;
  if (IsFolder(*r) || folderExtension) return PlaceFolder(r, isCopy);
  return PlaceFile(r, isCopy, disposeLater, adoptCopy);
}

bool TNTFS_FILES::TakesASecondName(const TMFT_RECORD& folder, const TMFT_RECORD& r) {
  if (!HoldsAName(r) || ((r.ParentRec & kRecordNumberMask) == (folder.ParentRec & kRecordNumberMask) &&
                         RecordName(r) == RecordName(folder)))
    return false;
  // A folder hangs its subtree below one name: a second, wherever it lies and whatever
  // folder it names, would move or rename the subtree. The name first placed stays.
  NoteDamagedRecord(r.RecNo, "it gives a folder a second name");
  return true;
}

TNTFS_FILES::TPlacement TNTFS_FILES::PlaceFolder(PMFT_RECORD r, bool isCopy) {
  bool result = false;
  PMFT_RECORD t = nullptr;
  bool isNew = false;
  if (r->BaseFileRec == 0) {
    const std::int32_t i = SearchDirRec(r->RecNo);
    if (i >= 0) {
      t = FDirList[i];
      if (t == nullptr) return {};
      if (t->Filename != nullptr) return {.owned = false, .shown = isCopy && !TakesASecondName(*t, *r)};
      result = true;
      CopyMFTRecord(r, t);  // the placeholder becomes the folder
    }
  } else {
    const std::uint64_t n = r->BaseFileRec & kRecordNumberMask;
    const std::int32_t i = SearchDirRec(n);
    if (i >= 0) {
      t = FDirList[i];
      if (t == nullptr) return {};
      // A folder named already takes nothing more from an extension record: what the
      // extension holds is shown only when it holds no other name.
      if (t->Filename != nullptr) return {.owned = false, .shown = !TakesASecondName(*t, *r)};
      if (r->Filename != nullptr) {
        SetRecordName(*t, RecordName(*r));
        t->ParentRec = r->ParentRec;
      }
      t->RecNo = n;
    }
  }
  if (t == nullptr) {
    t = NewMFTRecord();
    CopyMFTRecord(r, t);
    if (r->BaseFileRec != 0) t->RecNo = r->BaseFileRec & kRecordNumberMask;
    isNew = true;
  }
  try {
    LinkFolderToParent(*t, *r);
    if (isNew) {
      AddToDirList(t);
      try {
        AddToFileList(t);
      } catch (...) {
        FDirList.pop_back();
        throw;
      }
      result = true;
    }
  } catch (...) {
    if (isNew) {
      // r keeps its name: the caller frees it.
      t->Filename = nullptr;
      FreeMFTRecordData(t);
      DisposeMFTRecord(t);
    }
    throw;
  }
  return {.owned = result, .shown = true};
}

void TNTFS_FILES::LinkFolderToParent(TMFT_RECORD& folder, const TMFT_RECORD& r) {
  const std::int32_t p = SearchDirRec(folder.ParentRec & kRecordNumberMask);
  const PMFT_RECORD parent = p >= 0 ? FDirList[p] : nullptr;
  if (parent == &folder) {
    if (RecordName(folder) == u".") NameAfterTarget(folder);
  } else if (folder.RecNo == kRootFolderRecNo) {
    // The root stays the top of the tree whatever its parent reference says.
  } else if (parent != nullptr) {
    folder.ParentMFTRec = parent;
  } else if (p < 0 && r.RecNo != kRootFolderRecNo && r.ParentRec != 0) {
    folder.ParentMFTRec = MakeParentPlaceholder(r.ParentRec & kRecordNumberMask, folder.RecNo);
  }
}

TNTFS_FILES::TPlacement TNTFS_FILES::PlaceFile(PMFT_RECORD r, bool isCopy, bool& disposeLater, bool adoptCopy) {
  const std::uint64_t ownParent = r->ParentRec & kRecordNumberMask;
  const std::uint64_t key = r->BaseFileRec != 0 ? (r->BaseFileRec & kRecordNumberMask) : r->RecNo;
  bool found = false;
  PMFT_RECORD e = nullptr;
  const auto waiting = FExFileList.find(key);
  if (waiting != FExFileList.end()) {
    e = waiting->second;
    found = true;
    CompleteFileEntry(*e, *r);
    if (!isCopy && e->Filename != nullptr && r->BaseFileRec == 0) return {.owned = false, .shown = true};
    if (r->Filename != nullptr && e->Filename == nullptr) {
      SetRecordName(*e, RecordName(*r));
      e->ParentRec = r->ParentRec;
    }
  }
  if (found && isCopy && e->Filename != nullptr) {
    if ((r->ParentRec & kRecordNumberMask) == (e->ParentRec & kRecordNumberMask) &&
        RecordName(*r) == RecordName(*e)) {
      e->DoNotCountFlag = false;  // the copy names the entry itself
    } else {
      found = false;
    }
  }
  // An extension record whose file has its entry already (placed before it in the table,
  // or, for one read in the second pass, whenever): its sizes went to that entry when it
  // was decoded, and its names come as copies.
  if (!found && r->BaseFileRec != 0 && !isCopy && (r->RecNo > key || LookupBaseRecord(key) != nullptr))
    return {.owned = false, .shown = !HoldsAName(*r)};

  const std::int32_t p = SearchDirRec(ownParent);
  bool isNew = false;
  const bool adopted = !found && isCopy && adoptCopy;
  if (adopted) {
    e = r;
    isNew = true;
  } else if (!found) {
    e = NewMFTRecord();
    CopyMFTRecord(r, e);
    isNew = true;
  }
  try {
    if (isNew) {
      // An entry the map holds already is kept; try_emplace makes no node for it.
      if (e->IndexMe) FIndexFileList.try_emplace(e->RecNo, e);
      e->RecNo = key;
    }
    if (p >= 0) {
      if (e->ParentMFTRec == nullptr) e->ParentMFTRec = FDirList[p];
    } else if (r->ParentRec != 0) {
      const PMFT_RECORD placeholder = MakeParentPlaceholder(ownParent, key);
      if (e->ParentMFTRec == nullptr) e->ParentMFTRec = placeholder;
    }
    if (found) return {.owned = false, .shown = true};
    // An entry the map holds under the key already is kept.
    if (waiting == FExFileList.end() && (e->Filename == nullptr || r->BaseFileRec != 0 || (e->FileSize == 0 && !isCopy)))
      FExFileList.emplace(key, e);
    if (e->AllocSize == 0 && e->FileSize == 0) FBaseFileList.emplace(key, e);
    if (isCopy) FFurtherNames.push_back(e);
    if (!AddToFileList(e) && !adopted) disposeLater = true;
    return {.owned = true, .shown = true, .adopted = adopted};
  } catch (...) {
    if (isNew) ForgetNewFileEntry(e, adopted);
    throw;
  }
}

void TNTFS_FILES::ShareSizesWithFurtherNames() {
  const auto takeSizes = [](TMFT_RECORD& entry, const TMFT_RECORD& file) {
    entry.FileSize = file.FileSize;
    entry.AllocSize = file.AllocSize;
    entry.TotDataRunClusters = file.TotDataRunClusters;
  };
  // An entry placed before its file had a size takes the sizes of the entry the file is
  // indexed under.
  for (const auto& [baseNumber, entry] : FBaseFileList) {
    const PMFT_RECORD file = IndexedFileEntry(baseNumber);
    if (file != nullptr && file != entry) takeSizes(*entry, *file);
  }
  for (const PMFT_RECORD name : FFurtherNames) {
    if (!name->DoNotCountFlag) continue;  // it names the entry counted
    const PMFT_RECORD file = LookupBaseRecord(name->RecNo);
    if (file == nullptr || file == name || file->DoNotCountFlag || IsFolder(*file)) continue;
    takeSizes(*name, *file);
  }
  TRecordList().swap(FFurtherNames);
}

void TNTFS_FILES::CompleteFileEntry(TMFT_RECORD& entry, const TMFT_RECORD& r) {
  if (entry.FileSize == 0 && r.FileSize != 0) entry.FileSize = r.FileSize;
  if (entry.AllocSize == 0 && r.AllocSize != 0) entry.AllocSize = r.AllocSize;
  if (DateUnknown(entry.ModifiedDate)) entry.ModifiedDate = r.ModifiedDate;
  if (DateUnknown(entry.LastAccessDate)) entry.LastAccessDate = r.LastAccessDate;
  if (DateUnknown(entry.CreatedDate)) entry.CreatedDate = r.CreatedDate;
  entry.FileFlags |= r.FileFlags;
  entry.DOSAttrib |= r.DOSAttrib;
}

void TNTFS_FILES::ForgetNewFileEntry(PMFT_RECORD e, bool adopted) noexcept {
  for (auto* map : {&FIndexFileList, &FExFileList}) {
    for (auto it = map->begin(); it != map->end();) it = it->second == e ? map->erase(it) : std::next(it);
  }
  for (auto it = FBaseFileList.begin(); it != FBaseFileList.end();) {
    it = it->second == e ? FBaseFileList.erase(it) : std::next(it);
  }
  if (!FFileList.empty() && FFileList.back() == e) FFileList.pop_back();
  if (!FFurtherNames.empty() && FFurtherNames.back() == e) FFurtherNames.pop_back();
  if (adopted) return;  // the caller frees it
  e->Filename = nullptr;  // the record placed keeps its name
  FreeMFTRecordData(e);
  DisposeMFTRecord(e);
}

}  // namespace veltrum::scan
