// The questions and reports of the file commands, behind an interface: the window
// answers them with its message dialogs, tests with scripted answers, and an
// unattended run refuses every question. Texts arrive translated.
#pragma once

#include <QString>

namespace veltrum::mainwindow {

class CommandDialogs {
 public:
  virtual ~CommandDialogs() = default;
  // A Yes/No question; true only for Yes. `destructive` asks for the stronger warning
  // (an error-style box whose default button is No).
  virtual bool Confirm(const QString& text, bool destructive) = 0;
  // An error report with an OK button.
  virtual void ReportError(const QString& text) = 0;
};

}  // namespace veltrum::mainwindow
