#include "storage/utils/VcGeneratedTypeInfos.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace veltrum::storage {
namespace {

struct GeneratedEntry {
  std::unique_ptr<TTypeInfo> record;
  int users = 1;
};

// Releasing a set releases its element type under the same lock, hence a recursive one.
class GeneratedTypeInfos {
 public:
  ~GeneratedTypeInfos() { Clear(); }

  PTypeInfo Add(std::unique_ptr<TTypeInfo> record) {
    if (!record) return nullptr;
    std::lock_guard lock(FLock);
    FEntries.push_back(GeneratedEntry{std::move(record)});
    return FEntries.back().record.get();
  }

  PTypeInfo AddUser(PTypeInfo record) {
    std::lock_guard lock(FLock);
    const auto entry = Latest(record);
    if (entry == FEntries.rend()) return nullptr;
    ++entry->users;
    return record;
  }

  void Release(PTypeInfo record) {
    std::lock_guard lock(FLock);
    const auto entry = Latest(record);
    if (entry == FEntries.rend() || --entry->users > 0) return;
    std::unique_ptr<TTypeInfo> gone = std::move(entry->record);
    FEntries.erase(std::next(entry).base());
    if (gone->Kind == TTypeKind::tkSet && gone->ElementType != gone.get()) Release(gone->ElementType);
  }

  void Clear() {
    std::lock_guard lock(FLock);
    while (!FEntries.empty()) Release(FEntries.back().record.get());
  }

  bool Holds(PTypeInfo record) {
    std::lock_guard lock(FLock);
    return Latest(record) != FEntries.rend();
  }

 private:
  std::vector<GeneratedEntry>::reverse_iterator Latest(PTypeInfo record) {
    return std::find_if(FEntries.rbegin(), FEntries.rend(),
                        [record](const GeneratedEntry& entry) { return entry.record.get() == record; });
  }

  std::recursive_mutex FLock;
  std::vector<GeneratedEntry> FEntries;
};

GeneratedTypeInfos& Generated() {
  static GeneratedTypeInfos registry;
  return registry;
}

}  // namespace

PTypeInfo AddGeneratedTypeInfo(std::unique_ptr<TTypeInfo> typeInfo) { return Generated().Add(std::move(typeInfo)); }
PTypeInfo AddGeneratedTypeInfo(PTypeInfo typeInfo) { return Generated().AddUser(typeInfo); }
void ReleaseGeneratedTypeInfo(PTypeInfo typeInfo) { Generated().Release(typeInfo); }
void ClearGeneratedTypeInfos() { Generated().Clear(); }
bool IsGeneratedTypeInfo(PTypeInfo typeInfo) { return Generated().Holds(typeInfo); }

}  // namespace veltrum::storage
