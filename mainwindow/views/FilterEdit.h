// The search box: a line edit that draws the filter's conditions (s>10M, A>=2G,
// NAMELEN>100, =FOLDERS ...) in the condition colour while it keeps the native editing,
// caret, selection and scrolling. The colours are text formats handed to the edit's
// layout; they are left off while the keyboard or the text reads right to left.
#pragma once

#include <QColor>
#include <QLineEdit>

namespace veltrum::mainwindow {

class TFilterEdit : public QLineEdit {
 public:
  explicit TFilterEdit(QWidget* parent = nullptr);

  // LightenColor of dark cyan, in both appearances.
  static QColor ConditionColor();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void PaintFilterText();
};

}  // namespace veltrum::mainwindow
