// What the file-operations library offers (veltrum_fileops), for the main window:
//   - SelectedPaths.h    GetSelectedPaths and its callers' options
//   - FileCommands.h     open, properties, copy path, terminal, file manager, instances
//   - DeleteSelection.h  deleting to the Trash or for good, with its guards
//   - CommandDialogs.h   the questions and reports these commands need answered
#pragma once

#include "mainwindow/fileops/CommandDialogs.h"
#include "mainwindow/fileops/DeleteSelection.h"
#include "mainwindow/fileops/FileCommands.h"
#include "mainwindow/fileops/SelectedPaths.h"
