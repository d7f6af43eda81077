// The program's message dialogs. Every question and report goes through
// ShowMessageDialog, which hands one request to a replaceable backend:
//   - the window backend shows a QMessageBox owned by the given window;
//   - the command-line backend writes the text to standard error and the debug log and
//     answers at once (an unattended run never waits on a modal window);
//   - tests install a scripted backend that records requests and returns set answers.
// UI thread only.
#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace veltrum::mainwindow {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : unsigned {
  mbYes = 1u << 0, mbNo = 1u << 1, mbOK = 1u << 2, mbCancel = 1u << 3, mbAbort = 1u << 4,
  mbRetry = 1u << 5, mbIgnore = 1u << 6, mbAll = 1u << 7, mbNoToAll = 1u << 8,
  mbYesToAll = 1u << 9, mbHelp = 1u << 10, mbClose = 1u << 11,
  // Not a button: No answers Enter (a question whose Yes cannot be undone).
  mbNoIsDefault = 1u << 12,
};
using TMsgDlgButtons = unsigned;

// Modal results.
enum TModalResult : int {
  mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
};

// The common-button flags a request carries.
enum TCommonButton : unsigned {
  cbOK = 0x01, cbYes = 0x02, cbNo = 0x04, cbCancel = 0x08, cbRetry = 0x10, cbAbort = 0x20,
};

enum class TMessageIcon { None, Information, Warning, Error, Question };

struct TMessageRequest {
  QWidget* Owner = nullptr;
  QString Caption;      // the application's title
  QString Instruction;  // the translated word for the dialog type (not shown)
  QString Content;      // the message
  QString Details;      // a long list behind the box's details button; empty: none
  TMessageIcon Icon = TMessageIcon::None;
  unsigned CommonButtons = 0;
  unsigned DefaultButton = 0;  // the common button Enter presses; 0: the toolkit's choice
};

class TMessageDialogBackend {
 public:
  virtual ~TMessageDialogBackend() = default;
  // Shows the request and returns the modal result of the pressed button.
  virtual int MessageBoxOrDialog(const TMessageRequest& request) = 0;
};

// The buttons a dialog offers as common-button flags (only OK, Yes, No, Cancel, Retry
// and Abort are carried over).
unsigned CommonButtonsFor(TMsgDlgButtons buttons);
TMessageIcon IconFor(TMsgDlgType type);
// The English word for a dialog type ("Warning", ...), before translation.
QString DialogTypeWord(TMsgDlgType type);

// The sets a simple message box shows: OK; OK Cancel; Retry Cancel; Yes No; Yes No
// Cancel. Other sets get a general dialog with the same buttons.
bool IsSimpleButtonSet(unsigned commonButtons);

// The answer an unattended run gives: OK when OK is the only choice, otherwise the
// refusing choice (No, else Cancel), so nothing is done without a person's consent.
int UnattendedAnswer(unsigned commonButtons);

// The program's message dialog; the result is a TModalResult.
int ShowMessageDialog(QWidget* owner, const QString& message, TMsgDlgType type, TMsgDlgButtons buttons,
                      int helpContext = 0);
// The same with details too long for the message itself (one item a line), which the
// window keeps behind a details button and the command line writes below the message.
int ShowMessageDialog(QWidget* owner, const QString& message, const QString& details, TMsgDlgType type,
                      TMsgDlgButtons buttons);

// What a message box would say, where no window is left to show one (as the window goes):
// standard error and the debug log.
void TellWithoutWindow(const QString& message, TMsgDlgType type);

// The question before a save replaces a file that exists, the file named: true only for
// Yes.
bool ConfirmOverwrite(QWidget* owner, const std::string& fileName);

// The backend in force: the window backend unless one was installed.
TMessageDialogBackend& MessageDialogBackend();
// Installs a backend (not owned; nullptr restores the window backend).
void SetMessageDialogBackend(TMessageDialogBackend* backend);

// The command-line backend: standard error and the debug log, never a window.
TMessageDialogBackend& CommandLineMessageBackend();
// The window backend: QMessageBox.
TMessageDialogBackend& WindowMessageBackend();

// The application's title used as the caption of every message box.
QString ApplicationTitle();

}  // namespace veltrum::mainwindow
