// What the window's export commands ask of the desktop: the save dialog, the treemap
// image's size and grey mode, the clipboard and whether raw volumes may be read. The
// export commands hold one set; tests replace each member so no dialog ever opens.
#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace veltrum::mainwindow {

struct TTreemapImageChoice;  // mainwindow/treemap/TreemapImageExport.h

struct TExportSeams {
  // The save dialog preset with a path (its folder and suggested name) and a filter;
  // empty when cancelled. It asks no overwrite question of its own: the command asks.
  std::function<QString(QWidget* parent, const QString& suggested, const QString& filter)> ChooseSaveFile;
  // The treemap image's size and grey mode; nothing when cancelled.
  std::function<std::optional<TTreemapImageChoice>()> ChooseTreemapImage;
  // Replaces the clipboard's contents with plain text.
  std::function<void(const QString& text)> SetClipboardText;
  // May this process read the volume raw (the dump)?
  std::function<bool(const std::string& device)> CanReadVolume;
};

// The desktop's save dialog, the system clipboard and the elevation probe; the image
// choice is left empty for the window to fill.
TExportSeams DesktopExportSeams();

}  // namespace veltrum::mainwindow
