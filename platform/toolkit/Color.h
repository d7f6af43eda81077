// TColor, the colour value the widget code stores and streams: 0x00BBGGRR for an RGB
// colour, 0xFF0000xx for a system colour (xx its index), plus clNone and clDefault.
// System colours are resolved to the application's palette when something is painted,
// so a switch between the light and the dark palette repaints with the right colours.
#pragma once

#include <QColor>
#include <QPalette>

#include <cstdint>

namespace veltrum::toolkit {

using TColor = std::int32_t;

constexpr std::uint32_t kSystemColorFlag = 0xFF000000u;

// The system colour indices, in the order stored values use.
enum class SystemColor : std::uint8_t {
  ScrollBar = 0, Background = 1, ActiveCaption = 2, InactiveCaption = 3, Menu = 4,
  Window = 5, WindowFrame = 6, MenuText = 7, WindowText = 8, CaptionText = 9,
  ActiveBorder = 10, InactiveBorder = 11, AppWorkSpace = 12, Highlight = 13,
  HighlightText = 14, BtnFace = 15, BtnShadow = 16, GrayText = 17, BtnText = 18,
  InactiveCaptionText = 19, BtnHighlight = 20, DkShadow3D = 21, Light3D = 22,
  InfoText = 23, InfoBk = 24, HotLight = 26, GradientActiveCaption = 27,
  GradientInactiveCaption = 28, MenuHighlight = 29, MenuBar = 30,
};
constexpr int kSystemColorCount = 31;

constexpr TColor SystemColorValue(SystemColor index) {
  return static_cast<TColor>(kSystemColorFlag | static_cast<std::uint32_t>(index));
}

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clScrollBar = SystemColorValue(SystemColor::ScrollBar);
constexpr TColor clBackground = SystemColorValue(SystemColor::Background);
constexpr TColor clWindow = SystemColorValue(SystemColor::Window);
constexpr TColor clWindowText = SystemColorValue(SystemColor::WindowText);
constexpr TColor clWindowFrame = SystemColorValue(SystemColor::WindowFrame);
constexpr TColor clMenu = SystemColorValue(SystemColor::Menu);
constexpr TColor clMenuText = SystemColorValue(SystemColor::MenuText);
constexpr TColor clHighlight = SystemColorValue(SystemColor::Highlight);
constexpr TColor clHighlightText = SystemColorValue(SystemColor::HighlightText);
constexpr TColor clBtnFace = SystemColorValue(SystemColor::BtnFace);
constexpr TColor clBtnShadow = SystemColorValue(SystemColor::BtnShadow);
constexpr TColor clBtnText = SystemColorValue(SystemColor::BtnText);
constexpr TColor clBtnHighlight = SystemColorValue(SystemColor::BtnHighlight);
constexpr TColor cl3DDkShadow = SystemColorValue(SystemColor::DkShadow3D);
constexpr TColor cl3DLight = SystemColorValue(SystemColor::Light3D);
constexpr TColor clGrayText = SystemColorValue(SystemColor::GrayText);
constexpr TColor clInfoText = SystemColorValue(SystemColor::InfoText);
constexpr TColor clInfoBk = SystemColorValue(SystemColor::InfoBk);
constexpr TColor clHotLight = SystemColorValue(SystemColor::HotLight);
constexpr TColor clActiveCaption = SystemColorValue(SystemColor::ActiveCaption);
constexpr TColor clInactiveCaption = SystemColorValue(SystemColor::InactiveCaption);
constexpr TColor clCaptionText = SystemColorValue(SystemColor::CaptionText);
constexpr TColor clAppWorkSpace = SystemColorValue(SystemColor::AppWorkSpace);

constexpr bool IsSystemColor(TColor color) {
  return (static_cast<std::uint32_t>(color) & 0xFF000000u) == kSystemColorFlag;
}

constexpr TColor RGB(int red, int green, int blue) {
  return static_cast<TColor>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int GetRValue(TColor color) { return color & 0xFF; }
constexpr int GetGValue(TColor color) { return (color >> 8) & 0xFF; }
constexpr int GetBValue(TColor color) { return (color >> 16) & 0xFF; }

// The palette role a system colour stands for, with its colour group.
struct PaletteSlot {
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
};
PaletteSlot SystemColorSlot(SystemColor index);

// The colour as 0x00BBGGRR: system colours through the palette (the application's
// when none is given), clNone and clDefault as black, RGB values unchanged.
TColor ColorToRGB(TColor color, const QPalette* palette = nullptr);

QColor ToQColor(TColor color, const QPalette* palette = nullptr);
TColor FromQColor(const QColor& color);

}  // namespace veltrum::toolkit
