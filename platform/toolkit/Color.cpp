#include "platform/toolkit/Color.h"

#include <QGuiApplication>

namespace veltrum::toolkit {

PaletteSlot SystemColorSlot(SystemColor index) {
  using enum SystemColor;
  constexpr auto kActive = QPalette::Active;
  switch (index) {
    case Window: return {kActive, QPalette::Base};
    case WindowText: return {kActive, QPalette::Text};
    case Highlight:
    case MenuHighlight:
    case ActiveCaption:
    case GradientActiveCaption: return {kActive, QPalette::Highlight};
    case HighlightText:
    case CaptionText: return {kActive, QPalette::HighlightedText};
    case BtnText: return {kActive, QPalette::ButtonText};
    case BtnShadow: return {kActive, QPalette::Dark};
    case BtnHighlight: return {kActive, QPalette::Light};
    case DkShadow3D: return {kActive, QPalette::Shadow};
    case Light3D: return {kActive, QPalette::Midlight};
    case GrayText: return {QPalette::Disabled, QPalette::Text};
    case InfoText: return {kActive, QPalette::ToolTipText};
    case InfoBk: return {kActive, QPalette::ToolTipBase};
    case HotLight: return {kActive, QPalette::Link};
    case MenuText:
    case InactiveCaptionText: return {kActive, QPalette::WindowText};
    case InactiveCaption:
    case GradientInactiveCaption: return {QPalette::Inactive, QPalette::Highlight};
    case WindowFrame: return {kActive, QPalette::Shadow};
    case ScrollBar:
    case BtnFace:
    case Menu:
    case MenuBar:
    case Background:
    case AppWorkSpace:
    case ActiveBorder:
    case InactiveBorder: return {kActive, QPalette::Button};
  }
  return {kActive, QPalette::Button};
}

TColor ColorToRGB(TColor color, const QPalette* palette) {
  if (color == clNone || color == clDefault) return clBlack;
  if (!IsSystemColor(color)) return color & 0x00FFFFFF;
  const int index = color & 0xFF;
  if (index >= kSystemColorCount) return clBlack;
  const QPalette& source = palette ? *palette : QGuiApplication::palette();
  const PaletteSlot slot = SystemColorSlot(static_cast<SystemColor>(index));
  return FromQColor(source.color(slot.group, slot.role));
}

QColor ToQColor(TColor color, const QPalette* palette) {
  const TColor rgb = ColorToRGB(color, palette);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor FromQColor(const QColor& color) {
  return RGB(color.red(), color.green(), color.blue());
}

}  // namespace veltrum::toolkit
