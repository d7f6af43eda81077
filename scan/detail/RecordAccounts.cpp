#include "scan/detail/RecordAccounts.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace veltrum::scan::detail {

namespace {

// The entry of a list for the reference it gives a record (kListNotRead: the list's mark).
TListedExtension Entry(std::uint64_t base, std::uint64_t reference, std::uint16_t baseSequence) {
  if (reference == kListNotRead) return {base, kListNotRead, 0, baseSequence};
  return {base, reference & kRecordNumberMask, std::uint16_t(reference >> 48), baseSequence};
}

}  // namespace

void TListAccount::Add(std::uint64_t base, std::span<const std::uint64_t> references, std::uint16_t baseSequence) {
  if (inOrder_.empty() || inOrder_.back().Base < base) {
    const std::size_t from = inOrder_.size();
    for (const std::uint64_t reference : references) inOrder_.push_back(Entry(base, reference, baseSequence));
    std::sort(inOrder_.begin() + std::ptrdiff_t(from), inOrder_.end());
    inOrder_.erase(std::unique(inOrder_.begin() + std::ptrdiff_t(from), inOrder_.end()), inOrder_.end());
  } else {
    for (const std::uint64_t reference : references) outOfOrder_.insert(Entry(base, reference, baseSequence));
  }
}

TListAccount::TSequences TListAccount::Sequences(std::uint64_t base, std::uint64_t extension) const {
  TSequences sequences;
  const auto take = [&](const TListedExtension& entry) {
    sequences.Base = entry.BaseSequence;
    if (entry.Extension == extension) sequences.Extension = entry.Sequence;
  };
  for (auto it = std::lower_bound(inOrder_.begin(), inOrder_.end(), TListedExtension{base, 0});
       it != inOrder_.end() && it->Base == base; ++it)
    take(*it);
  for (auto it = outOfOrder_.lower_bound({base, 0}); it != outOfOrder_.end() && it->Base == base; ++it) take(*it);
  return sequences;
}

TListAnswer TListAccount::Answer(std::uint64_t base, std::uint64_t extension) const {
  const TListAnswer inOrder = AnswerOfList(inOrder_, base, extension);
  if (inOrder != TListAnswer::NotNamed || outOfOrder_.empty()) return inOrder;
  for (auto it = outOfOrder_.lower_bound({base, 0}); it != outOfOrder_.end() && it->Base == base; ++it) {
    if (it->Extension == extension) return TListAnswer::Named;
    if (it->Extension == kListNotRead) return TListAnswer::NotKnown;
  }
  return TListAnswer::NotNamed;
}

bool TListAccount::NamesOthers(std::uint64_t base) const {
  const auto it = std::lower_bound(inOrder_.begin(), inOrder_.end(), TListedExtension{base, 0});
  if (it != inOrder_.end() && it->Base == base) return true;
  const auto apart = outOfOrder_.lower_bound({base, 0});
  return apart != outOfOrder_.end() && apart->Base == base;
}

void TListAccount::TakeLists(std::vector<std::pair<std::uint64_t, std::vector<std::uint64_t>>> lists) {
  if (lists.empty()) return;
  std::vector<TListedExtension> all = TakeAll();
  std::vector<std::uint64_t> read;
  for (const auto& [base, references] : lists) read.push_back(base);
  std::sort(read.begin(), read.end());
  // Each read list takes its base's sequence number from its mark.
  std::vector<std::pair<std::uint64_t, std::uint16_t>> baseSequences;
  std::erase_if(all, [&](const TListedExtension& e) {
    const bool replaced = e.Extension == kListNotRead && std::binary_search(read.begin(), read.end(), e.Base);
    if (replaced) baseSequences.emplace_back(e.Base, e.BaseSequence);
    return replaced;
  });
  std::sort(baseSequences.begin(), baseSequences.end());
  for (const auto& [base, references] : lists) {
    const auto mark = std::lower_bound(baseSequences.begin(), baseSequences.end(), std::pair(base, std::uint16_t(0)));
    const std::uint16_t baseSequence = mark != baseSequences.end() && mark->first == base ? mark->second : 0;
    for (const std::uint64_t reference : references) all.push_back(Entry(base, reference, baseSequence));
  }
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  inOrder_ = std::move(all);
}

std::vector<TListedExtension> TListAccount::TakeAll() {
  std::vector<TListedExtension> all = std::move(inOrder_);
  inOrder_.clear();
  if (!outOfOrder_.empty()) {
    const std::size_t middle = all.size();
    all.insert(all.end(), outOfOrder_.begin(), outOfOrder_.end());
    std::inplace_merge(all.begin(), all.begin() + std::ptrdiff_t(middle), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    outOfOrder_.clear();
  }
  return all;
}

void TListAccount::Clear() {
  std::vector<TListedExtension>().swap(inOrder_);
  outOfOrder_.clear();
}

std::vector<TAccountDamage> ListAccountDamage(std::span<const TListedExtension> listed,
                                              std::span<const TPlacedExtension> placed) {
  std::vector<TAccountDamage> damage;
  const auto placement = [&](std::uint64_t recNo) -> const TPlacedExtension* {
    const auto it = std::lower_bound(placed.begin(), placed.end(), recNo,
                                     [](const TPlacedExtension& p, std::uint64_t n) { return p.RecNo < n; });
    return it != placed.end() && it->RecNo == recNo ? &*it : nullptr;
  };
  for (std::size_t i = 0; i < listed.size();) {
    const std::uint64_t base = listed[i].Base;
    std::size_t end = i;
    bool known = true;
    for (; end < listed.size() && listed[end].Base == base; ++end) known &= listed[end].Extension != kListNotRead;
    for (; known && i < end; ++i) {
      const TPlacedExtension* p = placement(listed[i].Extension);
      if (p == nullptr || p->Base != base) {
        damage.push_back({base, "its attribute list names record " + std::to_string(listed[i].Extension) +
                                    (p == nullptr ? ", which holds nothing of it"
                                                  : ", which names record " + std::to_string(p->Base) + " as its base")});
        break;  // one note per base
      }
    }
    i = end;
  }
  for (const TPlacedExtension& p : placed) {
    if (AnswerOfList(listed, p.Base, p.RecNo) == TListAnswer::NotNamed) {
      damage.push_back({p.RecNo, "its base record " + std::to_string(p.Base) + "'s attribute list does not name it"});
      damage.push_back({p.Base, "it was given what record " + std::to_string(p.RecNo) +
                                    " holds, which its attribute list does not name"});
    }
  }
  return damage;
}

std::vector<TAccountDamage> NameCountDamage(std::vector<TNamesHeld>& held) {
  std::vector<TAccountDamage> damage;
  std::sort(held.begin(), held.end(), [](const TNamesHeld& a, const TNamesHeld& b) { return a.Base < b.Base; });
  for (std::size_t i = 0; i < held.size();) {
    const std::uint64_t base = held[i].Base;
    std::uint64_t count = 0, stated = 0;
    bool baseRead = false;
    for (; i < held.size() && held[i].Base == base; ++i) {
      count += held[i].Held;
      if (held[i].Holder == base) {
        baseRead = true;
        stated = held[i].Stated;
      }
    }
    if (baseRead && count < stated)
      damage.push_back({base, "its header counts " + std::to_string(stated) + " names, its records hold " +
                                  std::to_string(count)});
  }
  return damage;
}

std::uint64_t NameKey(std::u16string_view name) {
  // Four units a step, each step mixed through a multiply and a shift: every further
  // name of a file is keyed, so the key costs a few operations a step, not one a unit.
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  std::uint64_t hash = 0xcbf29ce484222325ull ^ name.size();
  std::size_t at = 0;
  for (; at + 4 <= name.size(); at += 4) {
    std::uint64_t units = 0;
    std::memcpy(&units, name.data() + at, sizeof units);
    hash = (hash ^ units) * kMultiplier;
    hash ^= hash >> 29;
  }
  std::uint64_t rest = 0;
  if (at < name.size()) std::memcpy(&rest, name.data() + at, (name.size() - at) * sizeof(char16_t));
  hash = (hash ^ rest) * kMultiplier;
  return hash ^ (hash >> 32);
}

std::vector<TAccountDamage> NameRepeatDamage(std::vector<TNameKey>& names) {
  std::sort(names.begin(), names.end(), [](const TNameKey& a, const TNameKey& b) {
    return std::tie(a.Base, a.Folder, a.Name, a.Holder) < std::tie(b.Base, b.Folder, b.Name, b.Holder);
  });
  std::vector<TAccountDamage> damage;
  for (std::size_t i = 1; i < names.size(); ++i) {
    const TNameKey& a = names[i - 1];
    const TNameKey& b = names[i];
    if (a.Base == b.Base && a.Folder == b.Folder && a.Name == b.Name && a.Holder != b.Holder)
      damage.push_back({b.Holder, "it holds a name that record " + std::to_string(a.Holder) +
                                      " of its file holds in the same folder"});
  }
  return damage;
}

std::vector<TAccountDamage> SegmentAccountDamage(std::vector<TStreamSegment>& segments, std::uint64_t clusterSize) {
  std::sort(segments.begin(), segments.end(), [](const TStreamSegment& a, const TStreamSegment& b) {
    return std::tie(a.Base, a.Stream, a.FirstVcn, a.LastVcn) < std::tie(b.Base, b.Stream, b.FirstVcn, b.LastVcn);
  });
  std::vector<TAccountDamage> damage;
  for (std::size_t i = 0; i < segments.size();) {
    const TStreamSegment& first = segments[i];
    std::uint64_t next = 0;  // the virtual cluster the next segment must begin at
    bool joined = first.FirstVcn == 0;
    const std::uint64_t allocated = first.Allocated;
    for (; i < segments.size() && segments[i].Base == first.Base && segments[i].Stream == first.Stream; ++i) {
      joined &= segments[i].FirstVcn == next;
      next = segments[i].LastVcn + 1;
    }
    std::uint64_t mapped = 0;
    if (!joined || __builtin_mul_overflow(next, clusterSize, &mapped) || mapped != allocated)
      damage.push_back({first.Base, joined ? "a stream's segments map " + std::to_string(mapped) +
                                                 " bytes, its first segment states " + std::to_string(allocated)
                                           : std::string("a stream's segments leave a gap or overlap")});
  }
  return damage;
}

}  // namespace veltrum::scan::detail
