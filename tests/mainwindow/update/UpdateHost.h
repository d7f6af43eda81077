// Records what the update check shows and keeps its stored day.
#pragma once

#include <QStringList>

#include "mainwindow/update/UpdateCheck.h"

namespace veltrum::mainwindow::testing {

class RecordingUpdateHost : public UpdateCheckHost {
 public:
  int LastUpdateCheck() override { return storedDay; }
  void SetLastUpdateCheck(int day) override { storedDay = day; }
  void ShowUpdateBar(const QString& message, const QString& infoUrl) override {
    barMessage = message;
    barUrl = infoUrl;
  }
  void ShowInformation(const QString& text) override { information << text; }
  void ShowError(const QString& text) override { errors << text; }

  int storedDay = 0;
  QString barMessage;
  QString barUrl;
  QStringList information;
  QStringList errors;
};

}  // namespace veltrum::mainwindow::testing
