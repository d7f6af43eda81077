// The status line under the scan controls: what the window is doing or has done, and
// the warnings that change what the views mean (folders or records left out, changes no
// longer followed). Every text is kept as the way to make it (a warning as its message),
// so a language switch shows the same line in the new language. The label elides what
// does not fit and shows the whole line as its tooltip; a "Details..." link beside it,
// shown while there are warnings, lets the window show them whole.
#pragma once

#include <QString>

#include <functional>
#include <vector>

#include "platform/pure/MessageText.h"

class QLabel;

namespace veltrum::mainwindow {

struct TStatusWarning {
  platform::TMessageText Text;  // put into words when shown
  QString Source;               // the target it concerns; empty for the window as a whole
};

// A warning as the line and the details show it: translated, with its target.
QString StatusWarningText(const TStatusWarning& warning);

class TStatusLine {
 public:
  using TCompose = std::function<QString()>;

  TStatusLine(QLabel& label, QLabel& details);

  // Shows a text and remembers how it is made (with its warnings, which replace any).
  void Show(TCompose text, std::vector<TStatusWarning> warnings = {});
  // A warning more for the line shown now.
  void AddWarning(TStatusWarning warning);
  // A passing step of longer work, not remembered: Refresh shows the remembered line.
  void ShowInterim(const QString& text);
  // Makes the remembered line again (after an interim text, or in a new language).
  void Refresh();

  const std::vector<TStatusWarning>& Warnings() const { return warnings_; }

 private:
  QLabel& label_;
  QLabel& details_;
  TCompose compose_;
  std::vector<TStatusWarning> warnings_;
};

}  // namespace veltrum::mainwindow
