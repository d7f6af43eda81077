// The further names (hard links) one decoded table record brings: one copy record per
// parent folder and name. The list does not own its copies; whoever decoded the record
// places them in the record store or frees them (FreeAll).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "scan/MftRecord.h"

namespace veltrum::scan {

struct THardLink {
  std::uint64_t Parent;  // the folder this name is in (48-bit record number)
  PMFT_RECORD Copy;      // the copy record made for the name; holds the name
};

class THardLinkList {
 public:
  THardLinkList() = default;
  THardLinkList(const THardLinkList&) = delete;
  THardLinkList& operator=(const THardLinkList&) = delete;
  ~THardLinkList() { FreeAll(); }

  // Forgets every entry without freeing the copies.
  void Clear() noexcept { items_.clear(); }
  void Add(std::uint64_t parent, PMFT_RECORD copy) { items_.push_back({parent, copy}); }
  std::span<const THardLink> Items() const { return items_; }
  bool Empty() const { return items_.empty(); }
  std::size_t Count() const { return items_.size(); }

  // Frees every copy with its data and empties the list.
  void FreeAll() noexcept;

 private:
  std::vector<THardLink> items_;
};

}  // namespace veltrum::scan
