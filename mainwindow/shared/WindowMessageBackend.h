// The window backend of the message dialogs: a QMessageBox owned by the asking window,
// with the application's title, the type's icon and exactly the requested buttons.
#pragma once

#include <QMessageBox>

#include "mainwindow/shared/MessageDialogs.h"

namespace veltrum::mainwindow {

// The box's buttons for common-button flags (OK when none is asked for).
QMessageBox::StandardButtons BoxButtons(unsigned commonButtons);
// The modal result of the button that closed the box; any other way counts as Cancel.
int ModalResultOfBoxButton(int button);

}  // namespace veltrum::mainwindow
