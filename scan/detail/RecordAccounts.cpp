#include "scan/detail/RecordAccounts.h"

#include <tuple>

namespace veltrum::scan::detail {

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
