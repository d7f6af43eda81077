#include "mainwindow/program/LocalisationMessages.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include "localisation/TextCatalog.h"
#include "mainwindow/shared/MessageDialogs.h"

namespace veltrum::mainwindow {
namespace {

void ShowProblem(TMessageDialogBackend& backend, const QString& title, const QString& text) {
  TMessageRequest request;
  request.Caption = title;
  request.Instruction = title;  // what an unattended backend prints before the text
  request.Content = text;
  request.CommonButtons = cbOK;
  backend.MessageBoxOrDialog(request);
}

}  // namespace

TLocalisationMessages::TLocalisationMessages() {
  l10n::SetLocalisationReporter([](const QString& title, const QString& text) {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) {
      ShowProblem(CommandLineMessageBackend(), title, text);  // no window can be shown
    } else if (QThread::currentThread() == application->thread()) {
      ShowProblem(MessageDialogBackend(), title, text);
    } else {
      // A lookup on a worker thread must not open a window there, nor wait for one.
      QMetaObject::invokeMethod(
          application, [title, text] { ShowProblem(MessageDialogBackend(), title, text); }, Qt::QueuedConnection);
    }
  });
}

TLocalisationMessages::~TLocalisationMessages() { l10n::SetLocalisationReporter({}); }

}  // namespace veltrum::mainwindow
