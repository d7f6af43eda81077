// Item ID lists and the "Shell IDList Array" block, with the conversion between ID
// lists and paths.
//
// An ID list is a sequence of items, each a 16-bit little-endian byte count (the count
// included) and its bytes, ended by a 16-bit zero. Linux has no shell namespace, so our
// own item encoding stands in: one path component per item, in UTF-8; the empty list is
// the root "/". An item that is not a plain component (empty, holding "/" or a zero
// byte) has no file-system path, as a virtual shell object would.
//
// The array block: item count N, N + 1 offsets from the block's start (the parent
// folder's absolute list first, then each item's list relative to it), the lists.
// Every block comes from another process: every offset and item chain is checked
// against the block.
#pragma once

#include "dragdrop/UnicodeStrings.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veltrum::dragdrop {

using TPIDL = std::vector<std::byte>;  // one ID list, terminator included

// The list's size with its terminator, or 0 when the chain leaves the bytes or an item
// count is 1 (which would never advance).
std::size_t PIDLSize(std::span<const std::byte> pidl);
TPIDL JoinPIDLStrings(std::span<const std::byte> parent, std::span<const std::byte> child);
// An ID list as a byte string of its PIDLSize bytes, and back: a copy of the list the
// bytes begin with. Empty when the bytes hold no whole list.
std::string PIDLToString(std::span<const std::byte> pidl);
TPIDL StringToPIDL(std::string_view bytes);
// The absolute ID list of an absolute path; empty (no list) for a relative path.
TPIDL PathToPIDL(std::u16string_view path);
// The file-system path of an absolute ID list; empty when it has none.
std::u16string PIDLToPath(std::span<const std::byte> pidl);

class TPIDLList {
 public:
  std::function<void()> OnChanging;  // fires after each change
  // Keeps a copy of the list the bytes begin with; bytes that hold no whole list add
  // nothing.
  void Add(std::span<const std::byte> pidl);
  void Add(std::string_view bytes) { Add(std::as_bytes(std::span(bytes))); }
  void Assign(const TPIDLList& source);
  void Clear();
  std::size_t Count() const { return list_.size(); }
  const TPIDL& Items(std::size_t index) const { return list_.at(index); }
  // Stores a copy of the list the bytes begin with (none for bytes that hold no list).
  void SetItem(std::size_t index, std::span<const std::byte> pidl);
  std::string Strings(std::size_t index) const { return PIDLToString(Items(index)); }

 private:
  void Changed() {
    if (OnChanging) OnChanging();
  }
  std::vector<TPIDL> list_;
};

// Decodes an array block into list (the parent first). True when the list holds the
// parent and at least one item; a block whose offsets or item chains leave it is
// refused whole.
bool ReadShellIDListArray(std::span<const std::byte> block, TPIDLList& list);
std::size_t ShellIDListArraySize(const TPIDLList& list);
bool WriteShellIDListArray(const TPIDLList& list, std::span<std::byte> block);

// The deepest folder holding every name's folder; raises "Invalid filename: %s" for a
// name whose folder is not an absolute path. Empty for no names.
TPIDL CommonParentPIDL(const TUnicodeStrings& names);
// The common parent, then each name relative to it; false (and an empty list) for no
// names or a name that is not an absolute path.
bool FilenamesToPIDLs(const TUnicodeStrings& names, TPIDLList& list);
bool StringsToPIDLs(const QStringList& names, TPIDLList& list);

// The items of a PIDL list as paths (entry 0 is the parent). Written only whole: names
// assigned to it become the list's ID lists.
class TPIDLsToFilenamesStrings : public TUnicodeStrings {
 public:
  explicit TPIDLsToFilenamesStrings(TPIDLList& pidls) : pidls_(pidls) {}
  std::int32_t GetCount() const override;
  // Raises "Filename index out of range" outside 0..Count-1.
  std::u16string Get(std::int32_t index) const override;
  void Put(std::int32_t, const std::u16string&) override {}
  void Insert(std::int32_t, const std::u16string&) override {}
  void Clear() override {}
  void Delete(std::int32_t) override {}
  void Assign(const TUnicodeStrings& source) override;
  void Assign(const QStringList& source) override;

 private:
  TPIDLList& pidls_;
};

}  // namespace veltrum::dragdrop
