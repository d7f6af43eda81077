#include "mainwindow/shared/Theme.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>
#include <cmath>
#include <memory>

#include "mainwindow/formatting/HlsColor.h"
#include "platform/toolkit/DesktopAppearance.h"

namespace veltrum::mainwindow {

bool DarkAppearance = false;

namespace {

constexpr toolkit::TColor kLightSelection = 0xC8C8C8;

TDesktopDarkSource& DarkSource() {
  static TDesktopDarkSource source;
  return source;
}

}  // namespace

toolkit::TColor ColorToGrey(toolkit::TColor color) {
  const toolkit::TColor rgb = toolkit::ColorToRGB(color);
  const double grey = toolkit::GetRValue(rgb) * 0.3 + toolkit::GetGValue(rgb) * 0.6 + toolkit::GetBValue(rgb) * 0.1;
  // nearbyint rounds halves to the even neighbour in the default rounding mode.
  const int level = std::clamp(static_cast<int>(std::nearbyint(grey)), 0, 255);
  return toolkit::RGB(level, level, level);
}

int NormaliseUITheme(int value) { return value >= 0 && value <= 2 ? value : 0; }

bool DarkAppearanceFor(int uiTheme, bool desktopPrefersDark) {
  const int theme = NormaliseUITheme(uiTheme);
  return theme == 2 || (theme == 0 && desktopPrefersDark);
}

QPalette LightPalette() {
  // QStyleFactory hands over a style nobody owns.
  const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
  return fusion ? fusion->standardPalette() : QPalette();
}

QPalette DarkPalette() {
  const QColor window(0x35, 0x35, 0x35), base(0x25, 0x25, 0x25), text(0xE8, 0xE8, 0xE8);
  const QColor disabledText(0x80, 0x80, 0x80), highlight(0x2A, 0x82, 0xDA);
  QPalette palette;
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Base, base);
  palette.setColor(QPalette::AlternateBase, window);
  palette.setColor(QPalette::ToolTipBase, window);
  palette.setColor(QPalette::ToolTipText, text);
  palette.setColor(QPalette::PlaceholderText, disabledText);
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::Button, window);
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::BrightText, Qt::red);
  palette.setColor(QPalette::Link, highlight);
  palette.setColor(QPalette::Highlight, highlight);
  palette.setColor(QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::Light, window.lighter(150));
  palette.setColor(QPalette::Midlight, window.lighter(125));
  palette.setColor(QPalette::Mid, window.darker(120));
  palette.setColor(QPalette::Dark, window.darker(150));
  palette.setColor(QPalette::Shadow, Qt::black);
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, disabledText);
  }
  palette.setColor(QPalette::Disabled, QPalette::Highlight, window.lighter(130));
  return palette;
}

toolkit::TColor SelectionColorFor(bool dark, const QPalette& palette) {
  if (!dark) return kLightSelection;
  const auto scaled = [](const QPalette& from) {
    return formatting::ScaleLuminance(toolkit::FromQColor(from.color(QPalette::Active, QPalette::Highlight)), 0.8);
  };
  // A palette with a pale highlight (a desktop's, or a light one still in force) would
  // give a light selection under the dark appearance's light text: keep it dark.
  const toolkit::TColor selection = scaled(palette);
  return toolkit::GetRValue(ColorToGrey(selection)) < 128 ? selection : scaled(DarkPalette());
}

void ApplyAppearance(QApplication& application, bool dark) {
  const QString fusion = QStringLiteral("Fusion");
  if (application.style()->name().compare(fusion, Qt::CaseInsensitive) != 0) application.setStyle(fusion);
  application.setPalette(dark ? DarkPalette() : LightPalette());
}

bool IsDesktopDarkMode() {
  const TDesktopDarkSource& source = DarkSource();
  return source ? source() : toolkit::DesktopPrefersDark();
}

void SetDesktopDarkSource(TDesktopDarkSource source) { DarkSource() = std::move(source); }

}  // namespace veltrum::mainwindow
