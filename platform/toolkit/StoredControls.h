// Controls whose stored state is a writable property with the settings file's spelling.
// Qt's own properties are lower-case ("checked") and a widget's width and height are
// read-only, but listed properties are stored only when writable and are named after the
// declared property ("actRunAsAdmin_Checked", "panTreemap_Height"). These wrappers add
// the writable Pascal-case properties and nothing else.
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>

namespace veltrum::toolkit {

// A panel whose Width and Height can be set; a set size is also its size hint, so a
// layout or splitter that honours hints keeps it. A hidden panel reports the size it
// had when last shown (a splitter leaves a hidden pane no size), so a pane stored while
// hidden comes back at its size when shown again. A pane a splitter squeezes for lack
// of room may keep a wider width, which Width then reports, so the width stored is the
// one it takes back when there is room again.
class TVlPanel : public QFrame {
  Q_OBJECT
  Q_PROPERTY(int Width READ Width WRITE SetWidth)
  Q_PROPERTY(int Height READ Height WRITE SetHeight)

 public:
  explicit TVlPanel(QWidget* parent = nullptr) : QFrame(parent) {}
  int Width() const;
  int Height() const;
  void SetWidth(int value);
  void SetHeight(int value);
  // The width kept while the pane is shown narrower; 0: none (SetWidth clears it).
  void SetKeptWidth(int value) { FKeptWidth = value; }
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QSize ShownSize() const;
  int FWidth = -1;
  int FHeight = -1;
  int FKeptWidth = 0;
  QSize FShownSize;  // the last size while visible; invalid before the first
};

class TVlAction : public QAction {
  Q_OBJECT
  Q_PROPERTY(bool Checked READ isChecked WRITE setChecked)

 public:
  explicit TVlAction(QObject* parent = nullptr) : QAction(parent) { setCheckable(true); }
};

class TVlCheckBox : public QCheckBox {
  Q_OBJECT
  Q_PROPERTY(bool Checked READ isChecked WRITE setChecked)

 public:
  explicit TVlCheckBox(QWidget* parent = nullptr) : QCheckBox(parent) {}
};

class TVlRadioButton : public QRadioButton {
  Q_OBJECT
  Q_PROPERTY(bool Checked READ isChecked WRITE setChecked)

 public:
  explicit TVlRadioButton(QWidget* parent = nullptr) : QRadioButton(parent) {}
};

class TVlEdit : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(QString Text READ text WRITE setText)

 public:
  explicit TVlEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
};

}  // namespace veltrum::toolkit
