#include "mainwindow/PaletteDefaults.h"

#include <array>

#include "mainwindow/ColorRoutines.h"

namespace veltrum::mainwindow {
namespace {

struct BaseColor {
  toolkit::TColor color;
  double luminanceFactor;
};

constexpr std::array<BaseColor, 12> kBaseColors{{
    {0x1272DC, 0.7}, {0x06CBC6, 0.7}, {0x27931B, 0.8}, {0xA5286D, 1.0}, {0x562B97, 0.9}, {0xDC7C12, 0.9},
    {0xCB060B, 1.6}, {0x871B93, 1.1}, {0x0D0DC4, 0.9}, {0x28966C, 0.7}, {0xB3E216, 0.7}, {0x153E60, 1.0},
}};
constexpr toolkit::TColor kOtherFilesColor = 0x484848;

constexpr std::array<const char*, kExtensionListCount> kExtensionLists{
    "mp3,ogg,wav,wma",
    "mkv,mp4,mpeg,mpg,mov,ogm,ogv,swf,webm,wmv",
    "bmp,gif,jpeg,jpg,pcx,png,tga,tif,tiff",
    "7z,ace,arj,cab,gz,gzip,jar,rar,tar,tgz,z,zip",
    "exe",
    "dll",
    "sys",
    "txt,log",
    "vdi,vhd,vhdx,qcow",
    "iso,nrg,bin",
    "doc,dot,wbk,docx,xls,xlsx,ppt,pptx,pub",
    "msi",
    "",
};

}  // namespace

toolkit::TColor DefaultPaletteColor(int index) {
  if (index < 0 || index >= static_cast<int>(kBaseColors.size())) return kOtherFilesColor;
  const BaseColor& base = kBaseColors[static_cast<std::size_t>(index)];
  return ScaleLuminance(base.color, base.luminanceFactor);
}

QString DefaultExtensionList(int n) {
  if (n < 1 || n > kExtensionListCount) return {};
  return QString::fromLatin1(kExtensionLists[static_cast<std::size_t>(n - 1)]);
}

}  // namespace veltrum::mainwindow
