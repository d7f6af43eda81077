// The column stream: one record per column, the position array and the default width.
// Versions 1..6 add fields; the header writes version 6.
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"
#include "treegrid/GridTreeError.h"
#include "treegrid/detail/StreamIo.h"

#include <algorithm>

namespace veltrum::grid {

using detail::ReadInt32;
using detail::WriteInt32;

void TGridTreeColumn::LoadFromStream(QIODevice& stream, int version) {
  SetText(detail::ReadUtf16(stream));
  FHint = detail::ReadUtf16(stream);
  SetWidth(ReadInt32(stream));
  SetMinWidth(ReadInt32(stream));
  SetMaxWidth(ReadInt32(stream));
  SetStyle(static_cast<TGridTreeColumnStyle>(ReadInt32(stream) & 0xFF ? vsOwnerDraw : vsText));
  SetImageIndex(ReadInt32(stream));
  SetLayout(static_cast<TGTHeaderColumnLayout>(std::min(ReadInt32(stream) & 0xFF, 3)));
  SetMargin(ReadInt32(stream));
  SetSpacing(ReadInt32(stream));
  SetBiDiMode(static_cast<TBiDiMode>(std::min(ReadInt32(stream) & 0xFF, 3)));
  const auto options = static_cast<TGTColumnOptions>(ReadInt32(stream));
  if (version >= 3) SetOptions(options);
  if (version >= 1) {
    FTag = ReadInt32(stream);
    SetAlignment(static_cast<TAlignment>(std::min(ReadInt32(stream) & 0xFF, 2)));
  }
  if (version >= 2) SetColor(ReadInt32(stream));
  if (version >= 6 && Has(coUseCaptionAlignment))
    SetCaptionAlignment(static_cast<TAlignment>(std::min(ReadInt32(stream) & 0xFF, 2)));
}

void TGridTreeColumn::SaveToStream(QIODevice& stream) const {
  detail::WriteUtf16(stream, FText);
  detail::WriteUtf16(stream, FHint);
  for (int value : {FWidth, FMinWidth, FMaxWidth, static_cast<int>(FStyle), FImageIndex, static_cast<int>(FLayout),
                    FMargin, FSpacing, static_cast<int>(FBiDiMode), static_cast<int>(FOptions),
                    static_cast<int>(FTag), static_cast<int>(FAlignment), static_cast<int>(FColor)})
    WriteInt32(stream, value);
  if (Has(coUseCaptionAlignment)) WriteInt32(stream, FCaptionAlignment);
}

namespace {

// A position array from a stream is used only when it is a permutation of 0..n-1;
// anything else would index columns that do not exist.
bool IsPermutation(const std::vector<TColumnIndex>& array) {
  std::vector<bool> seen(array.size(), false);
  for (TColumnIndex entry : array) {
    if (entry < 0 || static_cast<std::size_t>(entry) >= array.size() || seen[static_cast<std::size_t>(entry)])
      return false;
    seen[static_cast<std::size_t>(entry)] = true;
  }
  return true;
}

}  // namespace

void TGridTreeColumns::LoadFromStream(QIODevice& stream, int version) {
  Clear();
  const std::int32_t count = ReadInt32(stream);
  if (count < 0 || count > 0xFFFF) RaiseTreeError(SWrongStreamFormat(), 2002);
  if (count > 0) {
    BeginUpdate();
    try {
      for (std::int32_t i = 0; i < count; ++i) Add()->LoadFromStream(stream, version);
      std::vector<TColumnIndex> positions(static_cast<std::size_t>(count));
      for (auto& entry : positions) entry = ReadInt32(stream);
      if (!IsPermutation(positions)) RaiseTreeError(SWrongStreamFormat(), 2002);
      FPositionToIndex = positions;
      for (std::size_t p = 0; p < positions.size(); ++p)
        FItems[static_cast<std::size_t>(positions[p])]->FPosition = static_cast<TColumnPosition>(p);
    } catch (...) {
      // Close the bracket with positions that are sound, whatever was read.
      for (std::size_t i = 0; i < FItems.size(); ++i) FItems[i]->FPosition = static_cast<TColumnPosition>(i);
      FPositionToIndex.clear();
      --FUpdateCount;
      SyncPositionArrayLength();
      RecalcPositions(true);
      throw;
    }
    // EndUpdate rebuilds the array from the positions just read.
    EndUpdate();
    RecalcPositions(true);
  }
  if (version >= 5) FDefaultWidth = ReadInt32(stream);
}

void TGridTreeColumns::SaveToStream(QIODevice& stream) const {
  WriteInt32(stream, Count());
  if (Count() > 0) {
    for (const auto& column : FItems) column->SaveToStream(stream);
    for (TColumnIndex entry : FPositionToIndex) WriteInt32(stream, entry);
  }
  WriteInt32(stream, FDefaultWidth);
}

}  // namespace veltrum::grid
