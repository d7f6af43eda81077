// The main window's life cycle: creation, show, resize, close and destruction, the
// keyboard preview and the message-box method.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <utility>

#include "localisation/MessageTranslation.h"
#include "mainwindow/detail/EnglishText.h"
#include "mainwindow/desktop/DesktopCommands.h"
#include "components/ComponentArt.h"
#include "components/PngIconList.h"
#include "components/VlGradient.h"
#include "mainwindow/export/ExportCommands.h"
#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/monitors/FolderMonitors.h"
#include "mainwindow/results/LoadedTarget.h"
#include "mainwindow/scan/ScanRun.h"
#include "scan/FolderMon.h"
#include "mainwindow/scan/StartedScan.h"
#include "mainwindow/shared/DesktopSeams.h"
#include "mainwindow/shared/ElevationChoice.h"
#include "mainwindow/shared/MainWindowRules.h"
#include "mainwindow/shared/ProductBuild.h"
#include "mainwindow/shared/StartupValues.h"
#include "mainwindow/shared/StatusLine.h"
#include "mainwindow/shared/ViewOptions.h"
#include "mainwindow/shared/WindowDesign.h"
#include "mainwindow/shared/WindowSeams.h"
#include "mainwindow/shared/SettingsFile.h"
#include "mainwindow/shared/WindowSettings.h"
#include "mainwindow/treemap/FileTypeColumns.h"
#include "mainwindow/treemap/TreemapPaintBox.h"
#include "mainwindow/treemap/TreemapPane.h"
#include "mainwindow/views/FileListColumns.h"
#include "mainwindow/views/FolderTreeColumns.h"
#include "mainwindow/views/ResultViews.h"
#include "mainwindow/window/MainWindow.h"
#include "mainwindow/window/WindowActions.h"
#include "mainwindow/window/WindowFit.h"
#include "mainwindow/window/WindowLayout.h"
#include "platform/FolderWatcher.h"
#include "platform/MountTableWatch.h"
#include "platform/PortableDevices.h"
#include "platform/toolkit/ApplicationHelp.h"
#include "platform/toolkit/QtMainThread.h"
#include "platform/pure/FileNames.h"
#include "platform/pure/MessageText.h"
#include "scan/UsbNotify.h"
#include "storage/VlAppIniStorage.h"
#include "storage/VlFormStorage.h"

namespace veltrum::mainwindow {
namespace {

constexpr auto kProductCaption = "Veltrum v4.05";
// How long a close waits for a delete to stop before the window goes all the same.
constexpr int kCloseWaitMs = 5000;

// What a failure tells, in the user's language.
QString ExceptionText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return l10n::TranslateMessage(platform::FailureMessageOf(e));
  } catch (...) {
  }
  return QString::fromStdString(toolkit::UnhandledErrorText(error));
}

}  // namespace

TfrmVeltrumMain::TfrmVeltrumMain(const std::string& iniFileName, QWidget* parent)
    : toolkit::TVlForm(parent),
      seams_(std::make_unique<TWindowSeams>()),
      viewOptions_(std::make_unique<TViewOptions>()) {
  seams_->ReadWatchBudget = platform::ReadWatchBudget;
  seams_->PortableDevices = platform::SystemPortableDevices();
  setObjectName(QStringLiteral("frmVeltrumMain"));
  BuildLayout(*this, *this);
  statusLine_ = std::make_unique<TStatusLine>(*lblStatus, *lblStatusDetails);
  // Before the owners, which read and write their keys through it.
  OpenSettingsStore(iniFileName);
  settings_ = std::make_unique<TWindowSettings>(*appStoreINI_, kMainWindowSection);
  fit_ = std::make_unique<TWindowFit>(*this, *this, *this, *this);
  ConnectCommands();
  lblFontSize->setFont(font());
  pImages = new components::TPngIconList(this, 16, 16);
  components::FillSmallImages(*pImages);

  CreateFormStorage();
  SetupVeltrumTheme(-1);

  try {
    FollowDriveChanges();
    ShowFirstState();
    if (Startup().CommandLineMode) {
      fstore_->SetActive(false);
      ProcessCommandLine();
    }
  } catch (...) {
    MessageDlg(QStringLiteral("FormCreate: ") + ExceptionText(std::current_exception()), TMsgDlgType::mtError, mbOK);
    // An unattended run always ends, also when its window could not be made.
    if (Startup().CommandLineMode) QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
  }
  qApp->installEventFilter(this);
}

void TfrmVeltrumMain::OpenSettingsStore(const std::string& iniFileName) {
  appStoreINI_ = std::make_unique<storage::TVlAppIniFileStorage>();
  SetUpSettingsStore(*appStoreINI_);
  appStoreINI_->StorageOptions().SetDefaultIfReadConvertError(true);
  appStoreINI_->SetOnError([this](storage::TVlCustomAppStorage&, const platform::TMessageText& message) {
    ReportSettingsMessage(l10n::TranslateMessage(message), TMsgDlgType::mtError);
  });
  appStoreINI_->SetOnNotice([this](const platform::TMessageText& message) {
    ReportSettingsMessage(l10n::TranslateMessage(message), TMsgDlgType::mtWarning);
  });
  // What the settings said before the window existed comes first: the store below goes
  // on from there (a lock held past its bound is then only tried, and not told again).
  for (const platform::TMessageText& note : std::exchange(Startup().EarlySettingsNotes, {}))
    ReportSettingsMessage(l10n::TranslateMessage(note), TMsgDlgType::mtWarning);
  appStoreINI_->SetFileName(platform::DecodeFileName(iniFileName));
}

void TfrmVeltrumMain::ConnectCommands() {
  CreateActions(*this, *this);
  CreateMenus(*this, *this);
  CreateTimers(*this, *this);
  connect(timStartActivate, &QTimer::timeout, this, &TfrmVeltrumMain::processCommandLineAfterStart);
  connect(timNewDrive, &QTimer::timeout, this, &TfrmVeltrumMain::refreshTargetsAfterDriveChange);
  ConnectOptionCommands();
  // The views first: the other owners select and read through them.
  ConnectViewCommands();
  ConnectFolderMonitors();
  ConnectTreemapCommands();
  ConnectScanCommands();
  ConnectExportCommands();
  ConnectElevationCommands();
  ConnectDesktopCommands();
  FollowEachOther();
  ConnectCommandStates();
}

void TfrmVeltrumMain::FollowDriveChanges() {
  usbdev_ = std::make_unique<scan::TComponentUSB>(std::make_shared<toolkit::QtMainThread>());
  // A burst of events rebuilds the list once, a second after its first event.
  auto deviceChanged = [this](scan::TComponentUSB&) {
    if (!timNewDrive->isActive()) timNewDrive->start();
  };
  usbdev_->OnUSBArrival = deviceChanged;
  usbdev_->OnUSBRemove = deviceChanged;
  // A mount or unmount (a USB stick, a network share, a bind mount) changes the
  // drives as well: the same rebuild, a second after the first change.
  mountWatch_ = std::make_unique<platform::MountTableWatch>(std::make_shared<toolkit::QtMainThread>(), [this] {
    if (!timNewDrive->isActive()) timNewDrive->start();
  });
  if (!mountWatch_->Failure().empty()) {
    MessageDlg(T("The drive list does not follow file systems as they are mounted and unmounted: %1")
                   .arg(QString::fromStdString(mountWatch_->Failure())),
               TMsgDlgType::mtWarning, mbOK);
  }
}

void TfrmVeltrumMain::ShowFirstState() {
  if (toolkit::ColorToRGB(toolkit::clWindow) == 0) {
    // A black window colour (a high-contrast theme): no gradients, and the window shows
    // that colour behind everything.
    for (components::TVlGradient* gradient : {brandGradient, scanPanelGradient, updatePanelGradient}) {
      gradient->setVisible(false);
    }
    setBackgroundRole(toolkit::SystemColorSlot(toolkit::SystemColor::Window).role);
    setAutoFillBackground(true);
  }
  FillMaxFiles();  // before the captions, which give its items their words and digits
  try {
    DoFormLocalisation(false);
  } catch (const std::exception&) {
    MessageDlg(QStringLiteral("DoFormLocalisation: ") + ExceptionText(std::current_exception()), TMsgDlgType::mtError,
               mbOK);
  }
  FillDriveList();
  viewOptions_->TreeFontHeight = settings_->ReadInteger(u"fontheight4", 12);
  viewOptions_->TreeRowHeight = settings_->ReadInteger(u"rowheight4", 21);
  viewOptions_->GradientEnabled = settings_->ReadInteger(u"GradientEnabled", 1) == 1;
  ShowMaxModifiedDate = settings_->ReadInteger(u"ShowMaxModifiedDate", 0) != 0;
  ApplyTreeFontHeight();
  mayReadVolumes_ = IsRunningAsAdmin(true, Startup().Switches);
  UpdateWarningBar();
  // The version and the machine the program was built for, as the system names it.
  setWindowTitle(QString::fromLatin1(kProductCaption) + u' ' + QString::fromUtf8(BuildMachine()));
  lblVeltrum->setText(windowTitle());
  aboutTitle->setText(windowTitle());
  vst->SetSort(tree_column::Size, true);
  vstFiles->SetSort(list_column::Size, true);
  vstExt->SetSort(ext_column::Size, true);
  pageTabs->setCurrentWidget(tsTree);
}

TfrmVeltrumMain::~TfrmVeltrumMain() {
  // The settings store saves what changed as it goes, after the window: what it has to say
  // then finds no window to show it in.
  appStoreINI_->SetOnError([](storage::TVlCustomAppStorage&, const platform::TMessageText& message) {
    TellWithoutWindow(l10n::TranslateMessage(message), TMsgDlgType::mtError);
  });
  appStoreINI_->SetOnNotice([](const platform::TMessageText& message) {
    TellWithoutWindow(l10n::TranslateMessage(message), TMsgDlgType::mtWarning);
  });
  scanRun_->TakeStartupScan().reset();  // a scan never taken over stops before anything it reports to goes
  qApp->removeEventFilter(this);
  // The form storage saves here when nothing saved since its restore; the settings
  // store flushes what changed when it is destroyed after it.
  DestroyForm();
}

void TfrmVeltrumMain::FormDestroy() {
  // No report may reach records about to be freed; the engines free themselves with the loaded targets.
  monitors_->Stop();
}

void TfrmVeltrumMain::FillMaxFiles() {
  const std::vector<TMaxFilesItem> items = MaxFilesItems(QLocale());
  cbMaxFiles->clear();
  maxFilesLimits_.clear();
  for (const TMaxFilesItem& item : items) {
    cbMaxFiles->addItem(item.Text, item.Limit);
    maxFilesLimits_.push_back(item.Limit);
  }
}

void TfrmVeltrumMain::ApplyTreeFontHeight() {
  QFont treeFont = lblFontSize->font();
  treeFont.setPixelSize(std::max(1, TreeFontPixels(viewOptions_->TreeFontHeight, kDesignedPixelsPerInch)));
  lblFontSize->setFont(treeFont);
}

int TfrmVeltrumMain::MessageDlg(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext) {
  return ShowMessageDialog(this, message, type, buttons, helpContext);
}

// Each message once: a store that cannot write says so at every save, but a message the
// session told before (a lock held at the start) must not keep a later one (the file is
// read-only, told at the close) from being said.
void TfrmVeltrumMain::ReportSettingsMessage(const QString& message, TMsgDlgType type) {
  if (std::find(settingsMessagesShown_.begin(), settingsMessagesShown_.end(), message) != settingsMessagesShown_.end())
    return;
  settingsMessagesShown_.push_back(message);
  MessageDlg(message, type, mbOK);
}

void TfrmVeltrumMain::FormShow() {
  // The form storage restored placement and settings just before (first show only).
  // The frame the window manager adds is known once the window is first exposed.
  fit_->FitUntilFramed();
  UpdateDriveInfo();
  UpdateWarningPanel();
  desktopCommands_->RegisterExplorerMenu(actWindowsContextMenu->isChecked());  // the result is not shown at start
  // Not on activation: a window manager that prevents focus stealing, or none at all,
  // may never activate a new window, and the command-line target would never be scanned.
  timStartActivate->start();
}

void TfrmVeltrumMain::processCommandLineAfterStart() {
  timStartActivate->stop();
  // Looking for portable devices may take long: not before a scan that already runs is
  // shown, but before a target that may name a place on a device is looked up.
  const bool scanRuns = scanRun_->StartupScanWaits();
  if (!scanRuns) ListPortableDevices();
  ProcessCommandLine();
  if (scanRuns) ListPortableDevices();
  TellSettingsLocation();  // over the window, once its first scan is loaded
  if (!Startup().CommandLineMode) desktopCommands_->FinishInterruptedWork();
  if (!Startup().CommandLineMode) desktopCommands_->CheckForUpdates(false, false);  // the daily check, off the way of the start
}

void TfrmVeltrumMain::resizeEvent(QResizeEvent* event) {
  toolkit::TVlForm::resizeEvent(event);
  fit_->Resized();
}

void TfrmVeltrumMain::cancelWork() {
  scanRun_->Cancel();
  desktopCommands_->CancelDelete();
}

void TfrmVeltrumMain::closeEvent(QCloseEvent* event) {
  if (Busy() && !closeBoundPassed_) {
    // Nothing may be freed under a running scan or delete: stop it and close once it has
    // ended. A delete stops before its next entry; one held up longer (a file system that
    // does not answer) is not waited for past a bound: the window closes, and its going
    // waits a bound more before the program ends without it (platform/BackgroundTask.h).
    closePending_ = true;
    cancelWork();
    if (desktopCommands_->Deleting() && !closeBoundStarted_) {
      closeBoundStarted_ = true;
      QTimer::singleShot(kCloseWaitMs, this, [this] {
        if (!isVisible()) return;  // closed once the delete stopped
        closeBoundPassed_ = true;
        close();
      });
    }
    event->ignore();
    return;
  }
  toolkit::TVlForm::closeEvent(event);  // the form storage saves when the close is accepted
  if (!event->isAccepted()) return;
  if (fstore_->IsActive()) appStoreINI_->FlushEndingSession();
  ClosingFlag = true;
}

bool TfrmVeltrumMain::eventFilter(QObject* watched, QEvent* event) {
  // The application's filter sees the native window's events too.
  if (fit_->FollowFrame(watched, *event)) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != this) return false;
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
      (scanRun_->Running() || desktopCommands_->Deleting())) {
    cancelWork();  // Escape stops a running scan or delete, wherever the keyboard is
    return true;
  }
  if (watched == lblWebSite || watched == aboutWebSite) return AboutLinkEvent(static_cast<QLabel*>(watched), event);
  if (event->type() == QEvent::ShortcutOverride && watched == edFileSearch) {
    // Delete edits the search text instead of deleting the selected files.
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) event->accept();
    return false;
  }
  if (event->type() == QEvent::MouseButtonPress) ClearPassingStatus();
  if (event->type() == QEvent::KeyPress && widget->isWidgetType() && widget == QApplication::focusWidget()) {
    const auto* key = static_cast<QKeyEvent*>(event);
    ClearPassingStatus();
    if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier && PointerOverTreemap()) {
      toolkit::ShowApplicationHelp(toolkit::HelpContextOf(*pbTreemap));
      return true;
    }
    if (TellUnavailableCommand(*key, widget)) return true;
    onKeypadKey(key->key(), key->modifiers(), key->modifiers() & Qt::KeypadModifier);
  }
  return false;  // the focused control still receives the key
}

// The map takes no keyboard: its help goes by the pointer.
bool TfrmVeltrumMain::PointerOverTreemap() const {
  return pbTreemap->isVisible() && pbTreemap->rect().contains(pbTreemap->mapFromGlobal(QCursor::pos()));
}

void TfrmVeltrumMain::keyPressEvent(QKeyEvent* event) {
  // F1 that no control took for itself (the views take it): the section of the manual
  // for the pane that has the keyboard.
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
    const QWidget* focused = focusWidget();
    toolkit::ShowApplicationHelp(toolkit::HelpContextOf(focused != nullptr ? *focused : *this));
    event->accept();
    return;
  }
  toolkit::TVlForm::keyPressEvent(event);
}

// The about links: underlined while the pointer is over them, a click opens the
// product's web page.
bool TfrmVeltrumMain::AboutLinkEvent(QLabel* link, QEvent* event) {
  switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave: {
      QFont underlined = link->font();
      underlined.setUnderline(event->type() == QEvent::Enter);
      link->setFont(underlined);
      return false;
    }
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !DesktopSeams().WebPage->empty())
        DesktopSeams().Launcher->OpenWebPage(*DesktopSeams().WebPage);
      return false;
    default:
      return false;
  }
}

void TfrmVeltrumMain::onKeypadKey(int key, Qt::KeyboardModifiers, bool keypad) {
  if (!keypad) return;
  QAction* action = nullptr;
  switch (key) {
    case Qt::Key_Slash: action = actSelectParent; break;
    case Qt::Key_Asterisk: action = actReselectChild; break;
    case Qt::Key_Plus: action = actZoom; break;
    case Qt::Key_Minus: action = actUnzoom; break;
    default: return;
  }
  if (action != nullptr && action->isEnabled()) action->trigger();
}

}  // namespace veltrum::mainwindow
