#include "mainwindow/shared/MessageDialogs.h"

#include <cstdio>

#include "localisation/TextCatalog.h"
#include "mainwindow/detail/EnglishText.h"
#include "platform/DebugLog.h"
#include "platform/pure/ShownInput.h"

namespace veltrum::mainwindow {
namespace {

TMessageDialogBackend*& InstalledBackend() {
  static TMessageDialogBackend* backend = nullptr;
  return backend;
}

class CommandLineBackend final : public TMessageDialogBackend {
 public:
  int MessageBoxOrDialog(const TMessageRequest& request) override {
    const QString line = request.Instruction.isEmpty() ? request.Content
                                                       : request.Instruction + QStringLiteral(": ") + request.Content;
    std::fprintf(stderr, "Veltrum: %s\n", line.toUtf8().constData());
    platform::DebugLog(line.toStdU16String());
    for (const QString& detail : request.Details.split(u'\n', Qt::SkipEmptyParts)) {
      std::fprintf(stderr, "Veltrum:   %s\n", detail.toUtf8().constData());
      platform::DebugLog(detail.toStdU16String());
    }
    return UnattendedAnswer(request.CommonButtons);
  }
};

}  // namespace

unsigned CommonButtonsFor(TMsgDlgButtons buttons) {
  unsigned flags = 0;
  if (buttons & mbOK) flags |= cbOK;
  if (buttons & mbYes) flags |= cbYes;
  if (buttons & mbNo) flags |= cbNo;
  if (buttons & mbCancel) flags |= cbCancel;
  if (buttons & mbRetry) flags |= cbRetry;
  if (buttons & mbAbort) flags |= cbAbort;
  return flags;
}

TMessageIcon IconFor(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtWarning: return TMessageIcon::Warning;
    case TMsgDlgType::mtError: return TMessageIcon::Error;
    case TMsgDlgType::mtInformation: return TMessageIcon::Information;
    case TMsgDlgType::mtConfirmation: return TMessageIcon::Question;
    case TMsgDlgType::mtCustom: break;
  }
  return TMessageIcon::None;
}

QString DialogTypeWord(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtWarning: return QString::fromLatin1(l10n::TranslatedLater("Warning"));
    case TMsgDlgType::mtError: return QString::fromLatin1(l10n::TranslatedLater("Error"));
    case TMsgDlgType::mtInformation: return QString::fromLatin1(l10n::TranslatedLater("Information"));
    case TMsgDlgType::mtConfirmation: return QString::fromLatin1(l10n::TranslatedLater("Confirm"));
    case TMsgDlgType::mtCustom: break;
  }
  return {};
}

bool IsSimpleButtonSet(unsigned commonButtons) {
  switch (commonButtons) {
    case cbOK:
    case cbOK | cbCancel:
    case cbRetry | cbCancel:
    case cbYes | cbNo:
    case cbYes | cbNo | cbCancel: return true;
    default: return false;
  }
}

int UnattendedAnswer(unsigned commonButtons) {
  if (commonButtons == cbOK || commonButtons == 0) return mrOk;
  if (commonButtons & cbNo) return mrNo;
  if (commonButtons & cbCancel) return mrCancel;
  if (commonButtons & cbAbort) return mrAbort;
  return mrCancel;
}

int ShowMessageDialog(QWidget* owner, const QString& message, TMsgDlgType type, TMsgDlgButtons buttons,
                      int /*helpContext*/) {
  return ShowMessageDialog(owner, message, QString(), type, buttons);
}

namespace {

TMessageRequest RequestFor(QWidget* owner, const QString& message, const QString& details, TMsgDlgType type,
                           TMsgDlgButtons buttons) {
  TMessageRequest request;
  request.Owner = owner;
  request.Caption = ApplicationTitle();
  const QString word = DialogTypeWord(type);
  request.Instruction = word.isEmpty() ? word : l10n::Translate(word);
  request.Content = message;
  request.Details = details;
  request.Icon = IconFor(type);
  request.CommonButtons = CommonButtonsFor(buttons);
  if ((buttons & mbNoIsDefault) != 0 && (request.CommonButtons & cbNo) != 0) request.DefaultButton = cbNo;
  return request;
}

}  // namespace

int ShowMessageDialog(QWidget* owner, const QString& message, const QString& details, TMsgDlgType type,
                      TMsgDlgButtons buttons) {
  return MessageDialogBackend().MessageBoxOrDialog(RequestFor(owner, message, details, type, buttons));
}

void TellWithoutWindow(const QString& message, TMsgDlgType type) {
  CommandLineMessageBackend().MessageBoxOrDialog(RequestFor(nullptr, message, QString(), type, mbOK));
}

bool ConfirmOverwrite(QWidget* owner, const std::string& fileName) {
  const QString question = T("The file already exists. Do you want to overwrite it?") + QStringLiteral("\n\n") +
                           QString::fromStdString(platform::ShownInput(fileName));
  return ShowMessageDialog(owner, question, TMsgDlgType::mtWarning, mbYes | mbNo) == mrYes;
}

TMessageDialogBackend& MessageDialogBackend() {
  TMessageDialogBackend* installed = InstalledBackend();
  return installed != nullptr ? *installed : WindowMessageBackend();
}

void SetMessageDialogBackend(TMessageDialogBackend* backend) { InstalledBackend() = backend; }

TMessageDialogBackend& CommandLineMessageBackend() {
  static CommandLineBackend backend;
  return backend;
}

QString ApplicationTitle() { return QStringLiteral("Veltrum"); }

}  // namespace veltrum::mainwindow
