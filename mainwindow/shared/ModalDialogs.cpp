#include "mainwindow/shared/ModalDialogs.h"

#include <QDialog>

namespace veltrum::mainwindow {
namespace {

TModalRunner& Runner() {
  static TModalRunner runner;
  return runner;
}

}  // namespace

int RunModalDialog(QDialog& dialog) {
  const TModalRunner& runner = Runner();
  return runner ? runner(dialog) : dialog.exec();
}

void SetModalRunner(TModalRunner runner) { Runner() = std::move(runner); }

}  // namespace veltrum::mainwindow
