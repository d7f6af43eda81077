// Lists of UTF-16 strings: the abstract TUnicodeStrings, the in-memory
// TUnicodeStringList the file formats keep their names in, and an adapter that shows
// a Qt string list through the same interface.
//
// Change events fire only outside an update batch: BeginUpdate fires OnChanging once
// at the outermost level, EndUpdate fires OnChange once when it closes. No locking: a
// list belongs to the thread that uses it.
#pragma once

#include "dragdrop/Stream.h"

#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace veltrum::dragdrop {

class TUnicodeStrings {
 public:
  virtual ~TUnicodeStrings() = default;

  std::function<void()> OnChange;
  std::function<void()> OnChanging;

  virtual std::int32_t GetCapacity() const { return GetCount(); }
  virtual void SetCapacity(std::int32_t) {}
  virtual std::int32_t GetCount() const = 0;
  virtual std::u16string Get(std::int32_t index) const = 0;
  virtual void Put(std::int32_t index, const std::u16string& value) = 0;
  virtual std::int32_t Add(const std::u16string& value);
  virtual std::int32_t IndexOf(std::u16string_view value) const;  // the highest matching index, or -1
  virtual void Insert(std::int32_t index, const std::u16string& value) = 0;
  virtual void Clear() = 0;
  virtual void Delete(std::int32_t index) = 0;
  virtual void Exchange(std::int32_t index1, std::int32_t index2);
  virtual void Move(std::int32_t currentIndex, std::int32_t newIndex);

  std::int32_t Count() const { return GetCount(); }
  std::u16string operator[](std::int32_t index) const { return Get(index); }

  void BeginUpdate();
  void EndUpdate();

  // Joined with CR LF, no break after the last string.
  std::u16string Text() const;
  // CR LF, a lone CR and a lone LF each end a line; a zero unit ends the text.
  void SetText(std::u16string_view text);

  // The UTF-16 units of Text, little-endian, without a byte-order mark.
  void SaveToStream(IStream& stream) const;
  // Replaces the file (or makes it; the path as the system's bytes) with what
  // SaveToStream writes, as every whole-file write of the program does: a write that
  // fails leaves the old file as it was, raises EDragDropError naming the file and the
  // reason, and leaves no file open.
  void SaveToFile(const std::string& fileName) const;

  // A view over other data (the names of ID lists) turns the strings into that data.
  virtual void Assign(const TUnicodeStrings& source);
  virtual void Assign(const QStringList& source);
  void AssignTo(QStringList& dest) const;

 protected:
  virtual void Changed();
  virtual void Changing();
  // Raises "List index out of bounds (%d)".
  [[noreturn]] static void IndexError(std::int32_t index);

 private:
  std::int32_t updateCount_ = 0;
};

// One update batch of a list for a scope: its end is told also when the scope is left
// by an exception.
class TUpdateBatch {
 public:
  explicit TUpdateBatch(TUnicodeStrings& list) : list_(list) { list_.BeginUpdate(); }
  ~TUpdateBatch() { list_.EndUpdate(); }
  TUpdateBatch(const TUpdateBatch&) = delete;
  TUpdateBatch& operator=(const TUpdateBatch&) = delete;

 private:
  TUnicodeStrings& list_;
};

class TUnicodeStringList : public TUnicodeStrings {
 public:
  std::int32_t GetCapacity() const override { return static_cast<std::int32_t>(strings_.size()); }
  // A capacity below the count is raised to the count.
  void SetCapacity(std::int32_t value) override;
  std::int32_t GetCount() const override { return count_; }
  std::u16string Get(std::int32_t index) const override;
  void Put(std::int32_t index, const std::u16string& value) override;
  void Insert(std::int32_t index, const std::u16string& value) override;
  void Clear() override;
  void Delete(std::int32_t index) override;

 private:
  void Grow();
  std::vector<std::u16string> strings_;  // its size is the capacity
  std::int32_t count_ = 0;
};

// Presents a Qt string list (not owned) as TUnicodeStrings.
class TUnicodeStringsAdapter : public TUnicodeStrings {
 public:
  explicit TUnicodeStringsAdapter(QStringList& strings) : strings_(strings) {}
  std::int32_t GetCapacity() const override { return static_cast<std::int32_t>(strings_.capacity()); }
  std::int32_t GetCount() const override { return static_cast<std::int32_t>(strings_.size()); }
  std::u16string Get(std::int32_t index) const override;
  void Put(std::int32_t index, const std::u16string& value) override;
  void Insert(std::int32_t index, const std::u16string& value) override;
  void Clear() override { strings_.clear(); }
  void Delete(std::int32_t index) override;

 private:
  QStringList& strings_;
};

}  // namespace veltrum::dragdrop
