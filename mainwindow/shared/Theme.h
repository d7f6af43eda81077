// The light and dark appearance (Fusion with a light or a dark palette), the selection
// colour of the tree-grids and the "uitheme" setting's rule.
//   uitheme 0 follows the desktop, 1 is light, 2 is dark; anything else counts as 0.
#pragma once

#include <QPalette>

#include <functional>

#include "platform/toolkit/Color.h"

class QApplication;

namespace veltrum::mainwindow {

// True while the dark appearance is in force; the views choose their colours by it.
extern bool DarkAppearance;

int NormaliseUITheme(int value);
bool DarkAppearanceFor(int uiTheme, bool desktopPrefersDark);

// The Fusion palettes of the two appearances.
QPalette LightPalette();
QPalette DarkPalette();

// The grey of a colour: 0.3 R + 0.6 G + 0.1 B, rounded half to even, in all channels.
toolkit::TColor ColorToGrey(toolkit::TColor color);

// The tree-grids' selection colour: light grey, or the dark palette's highlight with
// its luminance scaled by 0.8 (our own dark palette's when that would be pale).
toolkit::TColor SelectionColorFor(bool dark, const QPalette& palette);

// Switches the application to Fusion with the appearance's palette.
void ApplyAppearance(QApplication& application, bool dark);

// Where "follow the desktop" asks; the portal unless a test replaced it.
using TDesktopDarkSource = std::function<bool()>;
bool IsDesktopDarkMode();
void SetDesktopDarkSource(TDesktopDarkSource source);  // empty restores the portal

}  // namespace veltrum::mainwindow
