// What the settings components tell a person (storage::ShowInformation) told in the
// window: while a TInformationBoxes exists, each message is shown in the chosen
// language as an information box without owner and with an OK button, through the
// program's message seam (so tests script it and an unattended backend writes it to
// standard error). Make it after the application; UI thread only.
#pragma once

namespace veltrum::mainwindow {

class TInformationBoxes {
 public:
  TInformationBoxes();
  ~TInformationBoxes();
  TInformationBoxes(const TInformationBoxes&) = delete;
  TInformationBoxes& operator=(const TInformationBoxes&) = delete;
};

}  // namespace veltrum::mainwindow
