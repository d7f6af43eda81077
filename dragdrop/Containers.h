// Small containers the data formats keep their values in: named streams and owned
// memory blocks.
#pragma once

#include "dragdrop/Stream.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace veltrum::dragdrop {

class TStreamList {
 public:
  std::function<void()> OnChanging;

  std::size_t Add(IStreamPtr stream) { return AddNamed(std::move(stream), {}); }
  std::size_t AddNamed(IStreamPtr stream, std::u16string name);
  void Delete(std::size_t index);
  void Clear();
  // Takes the other list's streams over and leaves it empty.
  void Assign(TStreamList& source);
  std::size_t Count() const { return streams_.size(); }
  const IStreamPtr& Streams(std::size_t index) const { return streams_.at(index).Stream; }
  const std::u16string& Names(std::size_t index) const { return streams_.at(index).Name; }

 private:
  void Changing() {
    if (OnChanging) OnChanging();
  }
  struct Entry {
    std::u16string Name;
    IStreamPtr Stream;
  };
  std::vector<Entry> streams_;
};

class TMemoryList {
 public:
  std::size_t Add(std::vector<std::byte> item) {
    items_.push_back(std::move(item));
    return items_.size() - 1;
  }
  void Delete(std::size_t index) { items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index)); }
  void Clear() { items_.clear(); }
  std::size_t Count() const { return items_.size(); }
  std::vector<std::byte>& Items(std::size_t index) { return items_.at(index); }
  const std::vector<std::byte>& Items(std::size_t index) const { return items_.at(index); }

 private:
  std::vector<std::vector<std::byte>> items_;
};

}  // namespace veltrum::dragdrop
