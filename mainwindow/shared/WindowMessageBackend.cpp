#include "mainwindow/shared/WindowMessageBackend.h"

#include <QAbstractButton>

#include <utility>

#include "localisation/TextCatalog.h"

namespace veltrum::mainwindow {
namespace {

QMessageBox::Icon BoxIcon(TMessageIcon icon) {
  switch (icon) {
    case TMessageIcon::Information: return QMessageBox::Information;
    case TMessageIcon::Warning: return QMessageBox::Warning;
    case TMessageIcon::Error: return QMessageBox::Critical;
    case TMessageIcon::Question: return QMessageBox::Question;
    case TMessageIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

QMessageBox::StandardButtons BoxButtons(unsigned commonButtons) {
  QMessageBox::StandardButtons buttons;
  if (commonButtons & cbOK) buttons |= QMessageBox::Ok;
  if (commonButtons & cbYes) buttons |= QMessageBox::Yes;
  if (commonButtons & cbNo) buttons |= QMessageBox::No;
  if (commonButtons & cbCancel) buttons |= QMessageBox::Cancel;
  if (commonButtons & cbRetry) buttons |= QMessageBox::Retry;
  if (commonButtons & cbAbort) buttons |= QMessageBox::Abort;
  return buttons == QMessageBox::NoButton ? QMessageBox::StandardButtons(QMessageBox::Ok) : buttons;
}

int ModalResultOfBoxButton(int button) {
  switch (button) {
    case QMessageBox::Ok: return mrOk;
    case QMessageBox::Cancel: return mrCancel;
    case QMessageBox::Retry: return mrRetry;
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    case QMessageBox::Abort: return mrAbort;
    default: return mrCancel;  // closed some other way
  }
}

namespace {

class QtBackend final : public TMessageDialogBackend {
 public:
  int MessageBoxOrDialog(const TMessageRequest& request) override {
    QMessageBox box(BoxIcon(request.Icon), request.Caption, request.Content, BoxButtons(request.CommonButtons),
                    request.Owner);
    // Messages quote names and paths: a name that looks like markup is shown as it is.
    box.setTextFormat(Qt::PlainText);
    // The buttons in the interface language, as every other text of the program.
    const std::pair<QMessageBox::StandardButton, QString> captions[] = {
        {QMessageBox::Ok, l10n::Translate(QStringLiteral("OK"))},
        {QMessageBox::Yes, l10n::Translate(QStringLiteral("&Yes"))},
        {QMessageBox::No, l10n::Translate(QStringLiteral("&No"))},
        {QMessageBox::Cancel, l10n::Translate(QStringLiteral("Cancel"))},
        {QMessageBox::Retry, l10n::Translate(QStringLiteral("Retry"))},
        {QMessageBox::Abort, l10n::Translate(QStringLiteral("Abort"))}};
    for (const auto& [button, caption] : captions) {
      if (QAbstractButton* shown = box.button(button)) shown->setText(caption);
    }
    if (request.DefaultButton == cbNo) box.setDefaultButton(QMessageBox::No);
    if (!request.Details.isEmpty()) box.setDetailedText(request.Details);
    return ModalResultOfBoxButton(box.exec());
  }
};

}  // namespace

TMessageDialogBackend& WindowMessageBackend() {
  static QtBackend backend;
  return backend;
}

}  // namespace veltrum::mainwindow
