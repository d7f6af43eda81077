// TVlForm: the toolkit's form, a top-level QWidget that implements IVlForm for the
// settings components and gives forms the show, close-query and destroy moments they are
// written against. A form overrides FormShow, FormCloseQuery and FormDestroy for its own
// handlers; installed IVlFormEvents run around them in the order IVlForm describes.
//
// A form that overrides FormDestroy calls DestroyForm() at the start of its own
// destructor, so the handlers still see its fields; otherwise ~TVlForm runs it.
#pragma once

#include <QWidget>
#include <vector>

#include "platform/toolkit/FormInterface.h"

namespace veltrum::toolkit {

class TVlForm : public QWidget, public IVlForm {
 public:
  explicit TVlForm(QWidget* parent = nullptr);
  ~TVlForm() override;

  // Runs the destroy handlers once: the installed ones, then FormDestroy.
  void DestroyForm();

  QObject* FormObject() override { return this; }
  TWindowPlacement GetWindowPlacement() const override;
  void SetWindowPlacement(const TWindowPlacement& placement) override;
  QRect WindowRect() const override { return geometry(); }
  bool IsFormVisible() const override { return isVisible(); }
  TWindowState WindowState() const override;
  void SetWindowState(TWindowState state) override;
  bool IsMainForm() const override;
  int PixelsPerInch() const override;
  void UpdateForm() override { update(); }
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
  // The form the program treats as its main form (none: every form answers true).
  static void SetMainForm(TVlForm* form);

 protected:
  virtual void FormShow() {}
  virtual void FormCloseQuery(bool& canClose) { (void)canClose; }
  virtual void FormDestroy() {}

  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  std::vector<IVlFormEvents*> FEvents;
  bool FShown = false;
  bool FDestroyed = false;
  bool FDialogBorder = false;
};

}  // namespace veltrum::toolkit
