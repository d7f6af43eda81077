#include "scan/FinishedScan.h"

#include <utility>

#include "scan/NtfsFiles.h"
#include "scan/RecordCounts.h"
#include "scan/detail/VolumeCapacity.h"

namespace veltrum::scan {

TFinishedScan::TFinishedScan(std::unique_ptr<TNTFS_FILES> engine)
    : owned_(engine ? std::move(engine) : std::make_unique<TNTFS_FILES>()), engine_(owned_.get()) {}

TFinishedScan::TFinishedScan(TNTFS_FILES& engine) : engine_(&engine) {}

TFinishedScan::~TFinishedScan() = default;

const std::u16string& TFinishedScan::Source() const { return engine_->FSource; }

bool TFinishedScan::IsListing() const {
  const TSourceKind read = engine_->SourceRead();
  return read == TSourceKind::Dump || read == TSourceKind::CsvListing;
}

bool TFinishedScan::Failed() const { return engine_->WasError; }

const platform::TMessageText& TFinishedScan::ErrorMessage() const { return engine_->ErrorMEssage; }

bool TFinishedScan::Cancelled() const { return engine_->CutShortByCancel(); }

const std::vector<platform::TMessageText>& TFinishedScan::Warnings() const { return engine_->Warnings; }

const std::vector<std::u16string>& TFinishedScan::UnreadFolders() const { return engine_->UnreadFolders; }

const TRecordList& TFinishedScan::Records() const { return engine_->FFileList; }

std::vector<PMFT_RECORD> TFinishedScan::Roots() const { return engine_->Roots(); }

std::size_t TFinishedScan::FolderCount() const { return engine_->FDirList.size(); }

PMFT_RECORD TFinishedScan::Root() const { return Records().empty() ? nullptr : Records().front(); }

TScannedCapacity TFinishedScan::Capacity() const {
  switch (engine_->SourceRead()) {
    case TSourceKind::Volume: {
      const std::optional<std::uint64_t> bytes = detail::VolumeCapacity(engine_->VolumeData());
      if (!bytes) return {TScannedCapacity::From::Nowhere};
      return {TScannedCapacity::From::Volume, *bytes};
    }
    case TSourceKind::Dump:
    case TSourceKind::CsvListing:
      return {TScannedCapacity::From::Nowhere};
    case TSourceKind::None:
    case TSourceKind::Folder:
    case TSourceKind::Device:
      break;
  }
  return {};
}

std::uint64_t TFinishedScan::AllocatedTotal() const {
  const PMFT_RECORD root = Root();
  return root != nullptr ? SubtreeTotal(*root, true) : 0;
}

void TFinishedScan::RecalculateTotals() { engine_->CalculateDirSizes(true); }

}  // namespace veltrum::scan
