// The scan-target list. An entry that asks for its target when chosen (a folder, a dump
// or a CSV file) shows, once scanned, the target it stood for instead of its own text;
// the entry keeps its text, so choosing it again asks again. Long targets lose their
// middle, so the list never widens: it asks for its designed width and takes less in a
// narrow window.
#pragma once

#include <QComboBox>

namespace veltrum::mainwindow {

class TTargetComboBox : public QComboBox {
 public:
  explicit TTargetComboBox(QWidget* parent);

  // What the closed list shows for the current entry; empty: the entry's own text.
  void SetShownTarget(const QString& target);
  // The text the closed list shows now.
  QString ShownText() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString shownTarget_;
};

}  // namespace veltrum::mainwindow
