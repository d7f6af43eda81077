// TVlForm: the toolkit's form, a top-level QWidget that implements IVlForm for the
// settings components and gives forms the show, close-query and destroy moments they are
// written against; TVlDialog is the same over QDialog. A form overrides FormShow,
// FormCloseQuery and FormDestroy for its own handlers; installed IVlFormEvents run
// around them in the order IVlForm describes.
//
// A form that overrides FormDestroy calls DestroyForm() at the start of its own
// destructor, so the handlers still see its fields; otherwise ~TVlForm runs it.
#pragma once

#include <QDialog>
#include <QWidget>
#include <vector>

#include "platform/toolkit/FormInterface.h"

namespace veltrum::toolkit {

// The form behaviour over a widget class: QWidget for windows, QDialog for dialogs.
template <class Widget>
class TVlFormOf : public Widget, public IVlForm {
 public:
  ~TVlFormOf() override;

  // Runs the destroy handlers once: the installed ones, then FormDestroy.
  void DestroyForm();

  QObject* FormObject() override { return this; }
  TFormStyle FormStyle() const override;
  TWindowPlacement GetWindowPlacement() const override;
  void SetWindowPlacement(const TWindowPlacement& placement) override;
  QRect WindowRect() const override { return Carrier().geometry(); }
  bool IsFormVisible() const override { return Carrier().isVisible(); }
  TWindowState WindowState() const override;
  void SetWindowState(TWindowState state) override;
  void SetWindowStateField(TWindowState state) override;
  TPosition Position() const override;
  void SetPosition(TPosition position) override;
  void PostMinimize() override;
  bool IsMainForm() const override;
  int PixelsPerInch() const override;
  void UpdateForm() override { this->update(); }
  QSize DesktopSize() const override;
  bool IsPointOnMonitor(QPoint point) const override;
  void SetSizeLimits(QSize minimum, QSize maximum) override;
  void SetFixedToCurrentSize(bool fixed) override;
  bool HasMaximizeButton() const override;
  void SetMaximizeButton(bool present) override;
  bool IsDialogBorder() const override { return FDialogBorder; }
  QObject* ActiveControl() const override;
  bool SetActiveControl(QObject* control) override;
  void AddFormEvents(IVlFormEvents* events) override;
  void RemoveFormEvents(IVlFormEvents* events) override;

  // A dialog border keeps a form from getting a maximise button back.
  void SetDialogBorder(bool value) { FDialogBorder = value; }

 protected:
  explicit TVlFormOf(QWidget* parent, Qt::WindowFlags flags) : Widget(parent, flags) {}

  virtual void FormShow() {}
  virtual void FormCloseQuery(bool& canClose) { (void)canClose; }
  virtual void FormDestroy() {}

  // The form's close query and then the installed handlers' (with its answer).
  bool RunCloseQuery();

  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // A form put in an MDI area's sub-window keeps that window's normal geometry.
  void changeEvent(QEvent* event) override;

 private:
  // The window that carries the form: an MDI child's sub-window, else the form.
  QWidget& Carrier() const;
  std::vector<IVlFormEvents*> FEvents;
  bool FShown = false;
  bool FDestroyed = false;
  bool FDialogBorder = false;
};

class TVlForm : public TVlFormOf<QWidget> {
 public:
  explicit TVlForm(QWidget* parent = nullptr) : TVlFormOf(parent, Qt::Window) {}

  // The form the program treats as its main form (none: every form answers true).
  static void SetMainForm(TVlForm* form);
};

// The application's window: its main form, the window the desktop lists for the
// program (nullptr before one is chosen). It is iconic while that form is minimised.
QWidget* ApplicationWindowHandle();
bool IsApplicationIconic();

// A dialog form: every way it ends (accept, reject, done, Esc, the close button) asks
// the close query first, so the settings components save on each of them; a close
// query that answers false keeps the dialog open.
class TVlDialog : public TVlFormOf<QDialog> {
 public:
  explicit TVlDialog(QWidget* parent = nullptr) : TVlFormOf(parent, Qt::Dialog) {}

  void done(int result) override;

 protected:
  // The dialog's own close handling (a reject that runs the close query in done()).
  void closeEvent(QCloseEvent* event) override { QDialog::closeEvent(event); }
};

extern template class TVlFormOf<QWidget>;
extern template class TVlFormOf<QDialog>;

}  // namespace veltrum::toolkit
