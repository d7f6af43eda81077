// TfrmExportTreemap, "Save Treemap Image as .png file": asks the size of the treemap
// image and whether to render it in shades of grey. Its form storage keeps the three
// values (the check box and the two edits' texts) in the settings section
// "frmExportTreemap", as every form keeps its own: restored when the dialog is first
// shown, saved when it closes (also on Cancel). Nothing here draws; the caller passes
// the answer to the drawing.
//
//   TfrmExportTreemap dialog(window.appStoreINI(), &window);
//   if (RunModalDialog(dialog) == QDialog::Accepted) {
//     if (!dialog.SizeError().isEmpty()) ... show it; else draw dialog.Choice()
//   }
#pragma once

#include <QString>
#include <QStringList>

#include "mainwindow/treemap/TreemapImageExport.h"
#include "platform/toolkit/Form.h"

class QMenu;
class QPushButton;

namespace veltrum::storage {
class TVlAppIniFileStorage;
class TVlFormStorage;
}
namespace veltrum::toolkit {
class TVlCheckBox;
}
namespace veltrum::components {
class TVlValidateEdit;
}

namespace veltrum::mainwindow {

class TfrmExportTreemap final : public toolkit::TVlDialog {
 public:
  // settings: the settings file; it outlives the dialog.
  explicit TfrmExportTreemap(storage::TVlAppIniFileStorage& settings, QWidget* parent = nullptr);

  TTreemapImageChoice Choice() const;
  // Empty when an image of the chosen size may be made (sides 1..32767 and a memory
  // cap); else the message to show instead of drawing.
  QString SizeError() const;
  // The size presets of the "..." menu, in order.
  static QStringList Presets();
  // A preset's caption (accelerator ampersands allowed) into the two edits: the numbers
  // around the first "x"; a part that is not a number keeps its edit's value.
  void onTreemapSizePreset(const QString& caption);

  components::TVlValidateEdit *edWidth = nullptr, *edHeight = nullptr;
  toolkit::TVlCheckBox* cbShadesofGray = nullptr;
  QPushButton *sizePresetsButton = nullptr, *btnSave = nullptr, *btnCancel = nullptr;
  QMenu* sizePresetsMenu = nullptr;
  storage::TVlFormStorage* formStorage = nullptr;

 private:
  void SetCaptions();
};

}  // namespace veltrum::mainwindow
