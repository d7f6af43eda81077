#include "mainwindow/program/InformationBoxes.h"

#include "localisation/MessageTranslation.h"
#include "mainwindow/shared/MessageDialogs.h"
#include "storage/utils/InformationMessages.h"

namespace veltrum::mainwindow {

TInformationBoxes::TInformationBoxes() {
  storage::SetInformationShower([](const platform::TMessageText& message) {
    ShowMessageDialog(nullptr, l10n::TranslateMessage(message), TMsgDlgType::mtInformation, mbOK);
  });
}

TInformationBoxes::~TInformationBoxes() { storage::SetInformationShower({}); }

}  // namespace veltrum::mainwindow
