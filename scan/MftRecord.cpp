// Record routines: allocation, copying and freeing of TMFT_RECORDs, the tree-order and
// size comparers, and path building. Parent chains come from untrusted tables, so every
// walk up a chain stops before it would repeat a record.
#include "scan/MftRecord.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_set>

#include "platform/PerThread.h"
#include "platform/pure/FileNames.h"
#include "scan/ScanError.h"
#include "scan/UpcaseTable.h"
#include "scan/detail/RecordPool.h"

namespace veltrum::scan {
namespace {

// The parent chains of the two records of one comparison, collected once and reused:
// comparers run millions of times in a sort.
struct Chains {
  std::vector<const TMFT_RECORD*> a;
  std::vector<const TMFT_RECORD*> b;
};

Chains& ScratchChains() { return platform::ThisThreads<Chains, Chains>(); }

// Whether record is on a chain that CollectAncestors made (IsAncestor on that chain).
bool OnChain(const std::vector<const TMFT_RECORD*>& chain, const TMFT_RECORD* record) {
  return std::find(chain.begin(), chain.end(), record) != chain.end();
}

// The records on a's and b's chains (themselves included) that share a parent, searched
// from b upwards and, for each, from a upwards. On chains that end at a top record
// (the sound case) that pair are the children of the lowest common ancestor, found by
// walking both paths down from the top; only chains cut short by a loop need the
// quadratic search.
bool CommonAncestorChildren(const TMFT_RECORD* a, const std::vector<const TMFT_RECORD*>& chainA,
                            const TMFT_RECORD* b, const std::vector<const TMFT_RECORD*>& chainB,
                            const TMFT_RECORD*& x, const TMFT_RECORD*& y) {
  const TMFT_RECORD* topA = chainA.empty() ? a : chainA.back();
  const TMFT_RECORD* topB = chainB.empty() ? b : chainB.back();
  if (topA->ParentMFTRec == nullptr && topB->ParentMFTRec == nullptr) {
    // Position k of the path from the top down to the record itself.
    const auto pathA = [&](std::size_t k) { return k < chainA.size() ? chainA[chainA.size() - 1 - k] : a; };
    const auto pathB = [&](std::size_t k) { return k < chainB.size() ? chainB[chainB.size() - 1 - k] : b; };
    const std::size_t lengthA = chainA.size() + 1;
    const std::size_t lengthB = chainB.size() + 1;
    if (topA != topB) {
      x = topA;  // two tops share the nil parent
      y = topB;
      return true;
    }
    std::size_t k = 0;
    while (k + 1 < lengthA && k + 1 < lengthB && pathA(k + 1) == pathB(k + 1)) ++k;
    if (k + 1 < lengthA && k + 1 < lengthB) {
      x = pathA(k + 1);
      y = pathB(k + 1);
    } else {
      x = y = pathA(k);  // one is an ancestor of the other
    }
    return true;
  }
  for (std::size_t j = 0; j <= chainB.size(); ++j) {
    const TMFT_RECORD* candidateY = j == 0 ? b : chainB[j - 1];
    for (std::size_t i = 0; i <= chainA.size(); ++i) {
      const TMFT_RECORD* candidateX = i == 0 ? a : chainA[i - 1];
      if (candidateX->ParentMFTRec == candidateY->ParentMFTRec) {
        x = candidateX;
        y = candidateY;
        return true;
      }
    }
  }
  return false;
}

// Names of folders and files are ordered alike; a record is a folder when bit 1 of its
// header flags is set.
int32_t CompareTreeOrderImpl(const TMFT_RECORD* a, const TMFT_RECORD* b, bool foldersFirst) {
  if (a == nullptr) return b == nullptr ? 0 : 1;
  if (b == nullptr) return -1;
  Chains& chains = ScratchChains();
  CollectAncestors(a, chains.a);
  CollectAncestors(b, chains.b);
  if (OnChain(chains.b, a)) return -1;  // an ancestor sorts before its descendants
  if (OnChain(chains.a, b)) return 1;
  const TMFT_RECORD* x = nullptr;
  const TMFT_RECORD* y = nullptr;
  if (!CommonAncestorChildren(a, chains.a, b, chains.b, x, y)) {
    throw EScanError(platform::Said("no common ancestors found!"));
  }
  if (foldersFirst && IsFolder(*x) != IsFolder(*y)) return IsFolder(*x) ? -1 : 1;
  return CompareNamesUpcase(x->Filename, y->Filename);
}

}  // namespace

PMFT_RECORD NewMFTRecord() { return new (detail::AllocateRecordSlot()) TMFT_RECORD{}; }

void DisposeMFTRecord(PMFT_RECORD record) noexcept { detail::ReleaseRecordSlot(record); }

void CopyMFTRecord(const TMFT_RECORD* source, TMFT_RECORD* destination) {
  TDataRunArray* const runs = destination->DataRuns;
  TAttribArray* const attributes = destination->AttribList;
  TRecordList* children = nullptr;
  if (source->Children != nullptr) children = new TRecordList(*source->Children);
  std::memcpy(static_cast<void*>(destination), source, sizeof(TMFT_RECORD));
  destination->Children = children;
  destination->DataRuns = runs;
  destination->AttribList = attributes;
}

void FreeMFTRecordData(TMFT_RECORD* record) noexcept {
  if (record == nullptr) return;
  FreeSideArrays(*record);
  FreeRecordName(*record);
  FreeChildren(*record);
}

void SetRecordName(TMFT_RECORD& record, std::u16string_view name) {
  const std::size_t length = std::min<std::size_t>(name.size(), 255);
  char16_t* const buffer = detail::AllocateNameSlot(length + 1);
  std::copy_n(name.data(), length, buffer);
  buffer[length] = 0;
  record.Filename = buffer;
  record.FilenameLen = static_cast<std::uint8_t>(length);
}

void FreeRecordName(TMFT_RECORD& record) noexcept {
  // The slot's size follows from the length SetRecordName stored with the name.
  detail::ReleaseNameSlot(record.Filename, record.FilenameLen + std::size_t(1));
  record.Filename = nullptr;
  record.FilenameLen = 0;
}

int32_t CompareNamesUpcase(const char16_t* a, const char16_t* b) {
  if (a == nullptr) return b == nullptr ? 0 : -1;
  if (b == nullptr) return 1;
  for (;; ++a, ++b) {
    const char16_t ua = UpcaseTable[*a];
    const char16_t ub = UpcaseTable[*b];
    if (ua != ub) return static_cast<int32_t>(ua) - static_cast<int32_t>(ub);
    if (*a == 0) return 0;
  }
}

bool IsAncestor(const TMFT_RECORD* ancestor, const TMFT_RECORD* record) {
  if (record == nullptr) return false;
  // A loop ends the walk once it has been gone round, so every record on it was met.
  TChainLoopGuard guard(record);
  for (const TMFT_RECORD* step = record->ParentMFTRec;; step = step->ParentMFTRec) {
    if (step == ancestor) return true;
    if (step == nullptr || guard.Looped(step)) return false;
  }
}

std::size_t CollectAncestors(const TMFT_RECORD* record, std::vector<const TMFT_RECORD*>& ancestors) {
  ancestors.clear();
  if (record == nullptr) return 0;
  // The guard costs nothing extra on a sound chain and notices a loop within a few times
  // its length.
  TChainLoopGuard guard(record);
  bool looped = false;
  for (const TMFT_RECORD* step = record->ParentMFTRec; step != nullptr; step = step->ParentMFTRec) {
    if (guard.Looped(step)) {
      looped = true;
      break;
    }
    ancestors.push_back(step);
  }
  if (looped) {
    std::unordered_set<const TMFT_RECORD*> seen{record};
    for (std::size_t i = 0; i < ancestors.size(); ++i) {
      if (!seen.insert(ancestors[i]).second) {
        ancestors.resize(i);
        break;
      }
    }
  }
  return ancestors.size();
}

bool FindCommonAncestorChildren(const TMFT_RECORD* a, const TMFT_RECORD* b, const TMFT_RECORD*& x,
                                const TMFT_RECORD*& y) {
  x = nullptr;
  y = nullptr;
  if (a == nullptr || b == nullptr) return false;
  Chains& chains = ScratchChains();
  CollectAncestors(a, chains.a);
  CollectAncestors(b, chains.b);
  return CommonAncestorChildren(a, chains.a, b, chains.b, x, y);
}

int32_t CompareTreeOrder(const TMFT_RECORD* a, const TMFT_RECORD* b) { return CompareTreeOrderImpl(a, b, true); }

int32_t CompareTreeOrderByName(const TMFT_RECORD* a, const TMFT_RECORD* b) {
  return CompareTreeOrderImpl(a, b, false);
}

int32_t CompareBySize(const TMFT_RECORD* a, const TMFT_RECORD* b) {
  if (a == nullptr) return b == nullptr ? 0 : 1;
  if (b == nullptr) return -1;
  if (a->SubFoldersTotSize != b->SubFoldersTotSize) return b->SubFoldersTotSize > a->SubFoldersTotSize ? 1 : -1;
  return CompareTreeOrder(a, b);
}

void BuildPathTo(const TMFT_RECORD* record, bool parentOnly, std::u16string& out) {
  out.clear();
  if (record == nullptr) return;
  std::vector<const TMFT_RECORD*>& chain =
      platform::ThisThreads<std::vector<const TMFT_RECORD*>, struct PathChainTag>();
  CollectAncestors(record, chain);
  const auto append = [&out](const TMFT_RECORD* part) {
    if (!out.empty() && out.back() != u'/') out.push_back(u'/');
    out.append(RecordName(*part));
  };
  if (chain.empty()) {
    // A root: a drive-style name "X:" stands for the drive's top folder.
    out.assign(RecordName(*record));
    if (out.size() == 2 && out[1] == u':') out.push_back(u'/');
    return;
  }
  std::size_t length = 0;
  for (const TMFT_RECORD* part : chain) length += part->FilenameLen + 1u;
  out.reserve(length + record->FilenameLen + 1);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) append(*it);
  if (parentOnly) {
    if (out.empty() || out.back() != u'/') out.push_back(u'/');
  } else {
    append(record);
  }
}

std::u16string BuildPath(const TMFT_RECORD* record, bool parentOnly) {
  std::u16string path;
  BuildPathTo(record, parentOnly, path);
  return path;
}

std::u16string GetFullPath(const TMFT_RECORD* record) { return BuildPath(record, false); }

std::string GetFullPathBytes(const TMFT_RECORD* record) { return platform::EncodeFileName(GetFullPath(record)); }

void UpcaseString(std::u16string& text) {
  for (char16_t& unit : text) unit = UpcaseTable[unit];
}

std::u16string LongPathName(std::u16string_view path) { return std::u16string(path); }

}  // namespace veltrum::scan
