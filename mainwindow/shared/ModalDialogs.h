// How the program runs its own modal dialogs (the language dialog and those to come):
// exec() unless a test installed a runner that answers instead of waiting for a person.
#pragma once

#include <functional>

class QDialog;

namespace veltrum::mainwindow {

using TModalRunner = std::function<int(QDialog&)>;

int RunModalDialog(QDialog& dialog);
void SetModalRunner(TModalRunner runner);  // empty restores exec()

}  // namespace veltrum::mainwindow
