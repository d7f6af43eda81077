// Offscreen forms for the settings tests: the application (one or two 1920x1080 screens
// from an offscreen configuration written at test time), a temporary INI store and a
// main-window-like form with the eighteen listed components.
#pragma once

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/toolkit/Form.h"
#include "platform/toolkit/StoredControls.h"
#include "storage/VlAppIniStorage.h"
#include "storage/VlFormStorage.h"
#include "tests/support/FileContents.h"
#include "tests/support/TempFolder.h"

namespace veltrum::storage::testing {

// Creates the application once, and hands the message hooks the toolkit's test of a
// widget in its destructor as the program does. With two screens, the offscreen
// platform gets a configuration of two screens side by side (a 3840x1080 desktop).
QApplication& Application(bool twoScreens);

using veltrum::testing::ReadFile;
using veltrum::testing::TempFolder;
using veltrum::testing::WriteFile;

std::unique_ptr<TVlAppIniFileStorage> OpenStore(const std::filesystem::path& file);
// The lines of one section, "[name]" up to the blank line after it.
std::string Section(const std::string& content, const std::string& name);

// The main window's stored components, as the program declares them.
class TestMainForm : public toolkit::TVlForm {
 public:
  TestMainForm();
  toolkit::TVlAction* action(const char* name) const;
  toolkit::TVlCheckBox* check(const char* name) const;
  toolkit::TVlRadioButton* radio(const char* name) const;
  toolkit::TVlPanel* panel(const char* name) const;
  TVlFormStorage* fstore = nullptr;
};

// The main window's list of stored properties.
const std::vector<std::u16string>& MainStoredProps();

}  // namespace veltrum::storage::testing
