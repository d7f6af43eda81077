#include "mainwindow/treemap/core/TreemapColors.h"

#include <QStringList>

#include <algorithm>

#include "mainwindow/formatting/HlsColor.h"
#include "platform/pure/AsciiText.h"

namespace veltrum::mainwindow::treemap {
namespace {

struct TBaseColor {
  TColor Base;
  double LuminanceFactor;
};
constexpr TBaseColor kBaseColors[kSizeRankedTypes] = {
    {0x1272DC, 0.7}, {0x06CBC6, 0.7}, {0x27931B, 0.8}, {0xA5286D, 1.0}, {0x562B97, 0.9}, {0xDC7C12, 0.9},
    {0xCB060B, 1.6}, {0x871B93, 1.1}, {0x0D0DC4, 0.9}, {0x28966C, 0.7}, {0xB3E216, 0.7}, {0x153E60, 1.0},
};
constexpr TColor kOtherFilesColor = 0x484848;

// The groups of a Linux system, one colour each: audio, video, images, archives,
// executables and scripts, shared libraries and objects, packages, text and logs,
// virtual disks, disc images, documents, source code; list 13 (every other file) empty.
constexpr const char* kDefaultLists[kTreemapPaletteSize] = {
    "mp3,ogg,oga,opus,flac,wav,wma,m4a,aac",
    "mkv,mp4,mpeg,mpg,mov,ogm,ogv,webm,avi,wmv",
    "bmp,gif,jpeg,jpg,png,tga,tif,tiff,webp,svg,xcf",
    "7z,gz,bz2,xz,zst,lz,lzma,tar,tgz,tbz2,txz,zip,rar,cab,jar",
    "appimage,run,sh,bash,elf,out",
    "so,a,o,ko",
    "deb,udeb,rpm,apk,snap,flatpak",
    "txt,log,md",
    "vdi,vhd,vhdx,qcow,qcow2,vmdk",
    "iso,img,nrg,bin",
    "doc,docx,odt,ods,odp,xls,xlsx,ppt,pptx,pdf,rtf,epub",
    "c,cc,cpp,cxx,h,hpp,py,js,ts,java,rs,go,rb,pl,php,cs",
    "",
};

// The sorted list the extensions were kept in compares without regard to case; keys
// are folded the same way (ASCII directly, anything else through Qt's case folding).
std::u16string FoldCase(std::u16string_view key) {
  std::u16string folded = platform::LowerAscii(key);
  if (std::none_of(folded.begin(), folded.end(), [](char16_t c) { return c >= 0x80; })) return folded;
  const QString q = QString::fromUtf16(folded.data(), static_cast<qsizetype>(folded.size())).toCaseFolded();
  return {reinterpret_cast<const char16_t*>(q.utf16()), static_cast<std::size_t>(q.size())};
}

}  // namespace

TTM_PALLETE DefaultTreemapPalette() {
  TTM_PALLETE palette{};
  for (int i = 0; i < kSizeRankedTypes; ++i) {
    palette[i] = formatting::ScaleLuminance(kBaseColors[i].Base, kBaseColors[i].LuminanceFactor);
  }
  palette[kOtherFilesEntry] = kOtherFilesColor;
  return palette;
}

QString DefaultTreemapExtensionList(int n) {
  return n >= 1 && n <= kTreemapPaletteSize ? QString::fromLatin1(kDefaultLists[n - 1]) : QString();
}

TTM_FILEEXTENSIONS DefaultTreemapExtensionLists() {
  TTM_FILEEXTENSIONS lists;
  for (int i = 0; i < kTreemapPaletteSize; ++i) lists[i] = DefaultTreemapExtensionList(i + 1);
  return lists;
}

QString TreemapColorKey(int entry) { return QStringLiteral("color%1").arg(entry); }
QString TreemapExtensionListKey(int n) { return QStringLiteral("tmfileextensions%1").arg(n); }

std::u16string ExtColorKey(std::u16string_view name) { return std::u16string(TExtColorKey(name).View()); }

TExtColorKey::TExtColorKey(std::u16string_view name) {
  for (const char16_t c : platform::TypeExtension(name)) {
    Units[Length++] = platform::AsciiLower(c);
  }
}

TTreemapColors::TTreemapColors()
    : tm_pallete(DefaultTreemapPalette()), tm_fileextensions(DefaultTreemapExtensionLists()) {
  ExtSizesTop12_.fill(u"*");
}

void TTreemapColors::LoadFixedExtColors() {
  ExtColorsFixed_.clear();
  for (int i = 0; i < kTreemapPaletteSize; ++i) {
    for (const QString& piece : tm_fileextensions[i].split(u',')) {
      const QString item = piece.trimmed();
      if (item.isEmpty()) continue;
      const QString key = u'.' + item.toLower();
      // try_emplace keeps the first list that named the extension.
      ExtColorsFixed_.try_emplace(FoldCase({reinterpret_cast<const char16_t*>(key.utf16()),
                                            static_cast<std::size_t>(key.size())}),
                                  i);
    }
  }
  ResetColorCache();
}

void TTreemapColors::SetExtSizesTop12(std::span<const std::u16string> largestFirst) {
  for (int i = 0; i < kSizeRankedTypes; ++i) {
    ExtSizesTop12_[i] = static_cast<std::size_t>(i) < largestFirst.size() ? largestFirst[i] : u"*";
  }
  ResetColorCache();
}

void TTreemapColors::ResetColorCache() {
  GFC_LastExt_.reset();
  GFC_LastResult_ = 0;
  entryOfKey_.clear();
}

int TTreemapColors::FixedListOf(std::u16string_view key) const {
  const auto found = ExtColorsFixed_.find(FoldCase(key));
  return found == ExtColorsFixed_.end() ? -1 : found->second;
}

std::size_t TTreemapColors::TKeyHash::operator()(const TExtColorKey& key) const noexcept {
  return std::hash<std::u16string_view>()(key.View());
}

int TTreemapColors::EntryOf(std::u16string_view key) const {
  if (bColorBySize) {
    for (int i = 0; i < kSizeRankedTypes; ++i) {
      if (ExtSizesTop12_[i] == key) return i;
    }
    return kOtherFilesEntry;
  }
  const int list = FixedListOf(key);
  return list >= 0 ? list : kOtherFilesEntry;
}

TColor TTreemapColors::GetExtColor(std::u16string_view name) {
  const TExtColorKey key(name);
  if (GFC_LastExt_ == key) return GFC_LastResult_;
  const auto [found, added] = entryOfKey_.try_emplace(key, 0);
  if (added) found->second = static_cast<std::uint8_t>(EntryOf(key.View()));
  GFC_LastExt_ = key;
  GFC_LastResult_ = tm_pallete[found->second];
  return GFC_LastResult_;
}

}  // namespace veltrum::mainwindow::treemap
