// Localisation problems told in the window: a catalogue that cannot be used (damaged,
// or not UTF-8) and misuse of component translation. While a TLocalisationMessages
// exists, each report is shown as a message box without owner, with the report's title
// and an OK button, through the program's message seam (so tests script it and an
// unattended run writes it to standard error). A report made on another thread is shown
// on the UI thread. Without one (command-line runs), reports go to standard error.
// Make it after the application and before the first translated text; UI thread only.
#pragma once

namespace veltrum::mainwindow {

class TLocalisationMessages {
 public:
  TLocalisationMessages();
  ~TLocalisationMessages();
  TLocalisationMessages(const TLocalisationMessages&) = delete;
  TLocalisationMessages& operator=(const TLocalisationMessages&) = delete;
};

}  // namespace veltrum::mainwindow
