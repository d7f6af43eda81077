// The header stream: a -1 marker and the version (6), the columns, then the header's
// own settings. A stream without the marker is read as version -1.
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridHeader.h"
#include "treegrid/GridTreeError.h"
#include "treegrid/detail/StreamIo.h"

namespace veltrum::grid {

using detail::ReadInt32;
using detail::WriteInt32;

namespace {

constexpr int HeaderStreamVersion = 6;

void ReadFont(QIODevice& stream, QFont& font, TColor& colour) {
  colour = ReadInt32(stream);
  const int height = ReadInt32(stream);
  const std::int32_t nameLength = ReadInt32(stream);
  if (nameLength < 0 || nameLength > 1024) RaiseTreeError(SWrongStreamFormat(), 2002);
  QByteArray name(nameLength, '\0');
  detail::ReadExact(stream, name.data(), nameLength);
  const int pitch = ReadInt32(stream);
  const int style = ReadInt32(stream) & 0xFF;
  if (height != 0) font.setPixelSize(std::abs(height));
  if (!name.isEmpty()) font.setFamily(QString::fromUtf8(name));
  font.setFixedPitch(pitch == 2);
  font.setBold(style & 1);
  font.setItalic(style & 2);
  font.setUnderline(style & 4);
  font.setStrikeOut(style & 8);
}

void WriteFont(QIODevice& stream, const QFont& font, TColor colour) {
  WriteInt32(stream, colour);
  WriteInt32(stream, -QFontInfo(font).pixelSize());
  const QByteArray name = font.family().toUtf8();
  WriteInt32(stream, static_cast<std::int32_t>(name.size()));
  stream.write(name);
  WriteInt32(stream, font.fixedPitch() ? 2 : 0);
  WriteInt32(stream, (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) |
                         (font.strikeOut() ? 8 : 0));
}

}  // namespace

void TGTHeader::LoadFromStream(QIODevice& stream) {
  FStates |= hsLoading;
  const TGTHeaderOptions remembered = FOptions;
  FOptions = 0;
  auto finish = [this, remembered] {
    if (FOptions == 0) FOptions = remembered;
    FStates &= ~hsLoading;
    RefreshHeaderArea();
    FOwner->DoColumnResize(NoColumn);
  };
  try {
    int version = ReadInt32(stream);
    if (version < 0) {
      version = ReadInt32(stream);
    } else {
      stream.seek(stream.pos() - 4);
      version = -1;
    }
    FColumns->LoadFromStream(stream, version);
    SetAutoSizeIndex(ReadInt32(stream));
    SetBackground(ReadInt32(stream));
    SetHeight(ReadInt32(stream));
    const auto options = static_cast<TGTHeaderOptions>(ReadInt32(stream));
    FOptions = remembered;
    SetOptions(options);
    SetStyle(static_cast<TGTHeaderStyle>(std::min(ReadInt32(stream) & 0xFF, 2)));
    QFont font = FFont;
    TColor colour = FFontColor;
    ReadFont(stream, font, colour);
    // The font's own attributes change, as its setters would: the header fits its
    // height to it, and ParentFont is left to the stream's own field.
    FFont = font;
    FFontColor = colour;
    HeaderFontChanged();
    if (version >= 1) {
      SetMainColumn(ReadInt32(stream));
      SetSortColumn(ReadInt32(stream));
      SetSortDirection(ReadInt32(stream) & 1 ? sdDescending : sdAscending);
    }
    if (version >= 5) {
      SetParentFont(ReadInt32(stream) != 0);
      FMaxHeight = ReadInt32(stream);
      FMinHeight = ReadInt32(stream);
      FDefaultHeight = ReadInt32(stream);
      FFixedAreaConstraints.FMaxHeightPercent = static_cast<std::uint8_t>(std::clamp(ReadInt32(stream), 0, 100));
      FFixedAreaConstraints.FMaxWidthPercent = static_cast<std::uint8_t>(std::clamp(ReadInt32(stream), 0, 100));
      FFixedAreaConstraints.FMinHeightPercent = static_cast<std::uint8_t>(std::clamp(ReadInt32(stream), 0, 100));
      FFixedAreaConstraints.FMinWidthPercent = static_cast<std::uint8_t>(std::clamp(ReadInt32(stream), 0, 100));
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void TGTHeader::SaveToStream(QIODevice& stream) const {
  WriteInt32(stream, -1);
  WriteInt32(stream, HeaderStreamVersion);
  FColumns->SaveToStream(stream);
  WriteInt32(stream, FAutoSizeIndex);
  WriteInt32(stream, FBackgroundColor);
  WriteInt32(stream, FHeight);
  WriteInt32(stream, static_cast<std::int32_t>(FOptions));
  WriteInt32(stream, FStyle);
  WriteFont(stream, FFont, FFontColor);
  WriteInt32(stream, FMainColumn);
  WriteInt32(stream, FSortColumn);
  WriteInt32(stream, FSortDirection);
  WriteInt32(stream, FParentFont ? 1 : 0);
  WriteInt32(stream, FMaxHeight);
  WriteInt32(stream, FMinHeight);
  WriteInt32(stream, FDefaultHeight);
  WriteInt32(stream, FFixedAreaConstraints.FMaxHeightPercent);
  WriteInt32(stream, FFixedAreaConstraints.FMaxWidthPercent);
  WriteInt32(stream, FFixedAreaConstraints.FMinHeightPercent);
  WriteInt32(stream, FFixedAreaConstraints.FMinWidthPercent);
}

}  // namespace veltrum::grid
