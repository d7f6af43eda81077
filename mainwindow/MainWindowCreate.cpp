// The main window's life cycle: creation, show, resize, close and destruction, the
// keyboard preview and the message-box method.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <exception>

#include "mainwindow/ElevationChoice.h"
#include "components/ComponentArt.h"
#include "components/PngIconList.h"
#include "components/VlGradient.h"
#include "mainwindow/FileListColumns.h"
#include "mainwindow/FileTypeColumns.h"
#include "mainwindow/FolderTreeColumns.h"
#include "mainwindow/LoadedTarget.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ResultViews.h"
#include "mainwindow/ExportCommands.h"
#include "mainwindow/DesktopCommands.h"
#include "mainwindow/DesktopSeams.h"
#include "mainwindow/TreemapPane.h"
#include "mainwindow/ViewOptions.h"
#include "mainwindow/WindowSeams.h"
#include "mainwindow/fileops/SelectedPaths.h"
#include "mainwindow/TreeLoading.h"
#include "mainwindow/StartedScan.h"
#include "mainwindow/StatusLine.h"
#include "mainwindow/MainWindowRules.h"
#include "mainwindow/ProductBuild.h"
#include "mainwindow/StartupValues.h"
#include "mainwindow/TreeGridView.h"
#include "mainwindow/WindowSettings.h"
#include "platform/FolderWatcher.h"
#include "platform/MountTableWatch.h"
#include "platform/PortableDevices.h"
#include "platform/toolkit/ApplicationHelp.h"
#include "platform/toolkit/QtMainThread.h"
#include "platform/toolkit/StoredControls.h"
#include "platform/FileNames.h"
#include "scan/FolderMon.h"
#include "scan/UsbNotify.h"
#include "storage/VlAppIniStorage.h"
#include "storage/VlFormStorage.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"

namespace veltrum::mainwindow {
namespace {

constexpr auto kProductCaption = "Veltrum v4.05";

QString ExceptionText(const std::exception_ptr& error) {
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
  BuildLayout();
  CreateActions();
  CreateMenus();
  CreateTimers();
  ConnectScanCommands();
  ConnectExportCommands();
  ConnectElevationCommands();
  ConnectTreemapCommands();
  ConnectDesktopCommands();
  ConnectViewCommands();
  ConnectCommandStates();
  lblFontSize->setFont(font());
  pImages = new components::TPngIconList(this, 16, 16);
  components::FillSmallImages(*pImages);

  appStoreINI_ = std::make_unique<storage::TVlAppIniFileStorage>();
  appStoreINI_->SetLocation(storage::flCustom);
  appStoreINI_->StorageOptions().SetDefaultIfReadConvertError(true);
  appStoreINI_->SetOnError([this](storage::TVlCustomAppStorage&, const std::u16string& message) {
    ReportSettingsError(QString::fromStdU16String(message));
  });
  appStoreINI_->SetFileName(platform::DecodeFileName(iniFileName));
  settings_ = std::make_unique<TWindowSettings>(*appStoreINI_, kMainWindowSection);
  CreateFormStorage();
  SetupVeltrumTheme(-1);

  try {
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
    if (toolkit::ColorToRGB(toolkit::clWindow) == 0) {
      for (components::TVlGradient* gradient : {brandGradient, scanPanelGradient, updatePanelGradient}) {
        gradient->setVisible(false);
      }
    }
    try {
      DoFormLocalisation(false);
    } catch (const std::exception& error) {
      MessageDlg(QStringLiteral("DoFormLocalisation: ") + QString::fromUtf8(error.what()), TMsgDlgType::mtError, mbOK);
    }
    FillMaxFiles();
    FillDriveList();
    viewOptions_->TreeFontHeight = settings_->ReadInteger(u"fontheight4", 12);
    viewOptions_->TreeRowHeight = settings_->ReadInteger(u"rowheight4", 21);
    viewOptions_->GradientEnabled = settings_->ReadInteger(u"GradientEnabled", 1) == 1;
    ShowMaxModifiedDate = settings_->ReadInteger(u"ShowMaxModifiedDate", 0) != 0;
    // Qt scales widgets for the screen itself; metrics stay at 96 per inch.
    CurrentPPI = 96;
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

TfrmVeltrumMain::~TfrmVeltrumMain() {
  startupScan_.reset();  // a scan never taken over stops before anything it reports to goes
  qApp->removeEventFilter(this);
  // The form storage saves here when nothing saved since its restore; the settings
  // store flushes what changed when it is destroyed after it.
  DestroyForm();
}

void TfrmVeltrumMain::FormDestroy() {
  // No report may reach records about to be freed; the engines free themselves with the loaded targets.
  StopFolderMonitors();
}

void TfrmVeltrumMain::CreateTimers() {
  const auto timer = [this](const char* name, int interval) {
    auto* created = new QTimer(this);
    created->setObjectName(QString::fromLatin1(name));
    created->setInterval(interval);
    return created;
  };
  // The command-line target is scanned on the next pass after the first show, no later.
  timStartActivate = timer("timStartActivate", 0);
  timFilter = timer("timFilter", 500);
  timFass = timer("timFass", 25);
  timMapHint = timer("timMapHint", 100);
  timNewDrive = timer("timNewDrive", 1000);
  timRefreshTree = timer("timRefreshTree", 250);
  timDoDragDrop = timer("timDoDragDrop", 10);
  connect(timStartActivate, &QTimer::timeout, this, &TfrmVeltrumMain::processCommandLineAfterStart);
  connect(timNewDrive, &QTimer::timeout, this, &TfrmVeltrumMain::refreshTargetsAfterDriveChange);
  connect(timRefreshTree, &QTimer::timeout, this, &TfrmVeltrumMain::recomputeAfterRemovals);
}

void TfrmVeltrumMain::FillMaxFiles() {
  const std::vector<TMaxFilesItem> items = MaxFilesItems(QLocale::system());
  cbMaxFiles->clear();
  maxFilesLimits_.clear();
  for (const TMaxFilesItem& item : items) {
    cbMaxFiles->addItem(item.Text, item.Limit);
    maxFilesLimits_.push_back(item.Limit);
  }
}

void TfrmVeltrumMain::ApplyTreeFontHeight() {
  QFont treeFont = lblFontSize->font();
  treeFont.setPixelSize(std::max(1, TreeFontPixels(viewOptions_->TreeFontHeight, CurrentPPI)));
  lblFontSize->setFont(treeFont);
}

int TfrmVeltrumMain::MessageDlg(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext) {
  return ShowMessageDialog(this, message, type, buttons, helpContext);
}

void TfrmVeltrumMain::ReportSettingsError(const QString& message) {
  if (settingsErrorShown_) return;
  settingsErrorShown_ = true;
  MessageDlg(message, TMsgDlgType::mtError, mbOK);
}

void TfrmVeltrumMain::FormShow() {
  // The form storage restored placement and settings just before (first show only).
  // The frame the window manager adds is known once the window is first exposed.
  fitUntilFramed_ = true;
  framedFitTries_ = 0;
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
  const bool scanRuns = startupScan_ != nullptr;
  if (!scanRuns) ListPortableDevices();
  ProcessCommandLine();
  if (scanRuns) ListPortableDevices();
  TellSettingsLocation();  // over the window, once its first scan is loaded
  if (!Startup().CommandLineMode) desktopCommands_->CheckForUpdates(false, false);  // the daily check, off the way of the start
}

void TfrmVeltrumMain::resizeEvent(QResizeEvent* event) {
  toolkit::TVlForm::resizeEvent(event);
  onResized();
}

void TfrmVeltrumMain::onResized() {
  if (Startup().CommandLineMode) return;
  const int minimumTop = MulDiv(60, CurrentPPI, 96);
  QList<int> sizes = spTreemap->sizes();
  if (panTreemap->isVisible() && sizes.size() == 2 && sizes[0] < minimumTop) {
    const int total = sizes[0] + sizes[1];
    spTreemap->setSizes({minimumTop, std::max(0, total - minimumTop)});
  }
  // The designed widths are upper bounds: the bar's own margins come on top of them, so
  // fixed widths adding up to the window's would hold it wider than itself, and each
  // resize would widen it again. The panels elide what does not fit.
  FitTopPanelTo(width());
  FitSidePane();
  const std::array<int, 3> widths = FilesStatusWidths(width(), CurrentPPI);
  const QList<QLabel*> panels = sbFiles->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
  for (int i = 0; i < panels.size() && i < 3; ++i)
    panels[i]->setMaximumWidth(std::max(0, widths[static_cast<std::size_t>(i)]));
}

// Before the window takes a width: a narrow one takes its width from the top panel's
// program panel, then from the target list.
void TfrmVeltrumMain::FitTopPanelTo(int windowWidth) {
  brandPanel->setMaximumWidth(std::max(brandPanel->minimumSizeHint().width(), BrandPanelWidth(windowWidth)));
  cbDrive->setMinimumWidth(TargetListMinimumWidth(windowWidth));
}

// The folder tree keeps its name and its first number columns (% of Parent and Size, as
// far right as the user placed them): at narrow widths the file-type pane gives way,
// and it takes back the width it was given once there is room again.
void TfrmVeltrumMain::FitSidePane() {
  const QList<int> sizes = spExt->sizes();
  if (sizes.size() != 2 || !panExt->isVisibleTo(this)) return;
  const int total = sizes[0] + sizes[1];
  if (total <= 0) return;
  int numbersRight = 0;
  for (const int column : {tree_column::Percent, tree_column::Size}) {
    int left = 0, right = 0;
    vst->Header().Columns()[column].GetUnscrolledBounds(left, right);
    numbersRight = std::max(numbersRight, right);
  }
  // Room for a vertical scroll bar too, which a longer tree shows.
  const int treeNeeds = numbersRight + 2 * vst->frameWidth() + vst->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  constexpr int kPaneMinimum = 120;
  const int pane = SidePaneWidth(total, sidePaneWidth_, treeNeeds, MulDiv(kPaneMinimum, CurrentPPI, 96));
  static_cast<toolkit::TVlPanel*>(panExt)->SetKeptWidth(pane < sidePaneWidth_ ? sidePaneWidth_ : 0);
  if (pane != sizes[1]) spExt->setSizes({total - pane, pane});
}

// The user moved the pane's edge: that is the width it keeps.
void TfrmVeltrumMain::KeepSidePaneWidth() {
  const QList<int> sizes = spExt->sizes();
  if (sizes.size() != 2 || sizes[1] <= 0) return;
  sidePaneWidth_ = sizes[1];
  static_cast<toolkit::TVlPanel*>(panExt)->SetKeptWidth(0);
}

void TfrmVeltrumMain::closeEvent(QCloseEvent* event) {
  if (Busy()) {
    // Nothing may be freed under a running scan: cancel it and close once it has ended.
    closePending_ = true;
    cancelScan();
    event->ignore();
    return;
  }
  toolkit::TVlForm::closeEvent(event);  // the form storage saves when the close is accepted
  if (!event->isAccepted()) return;
  if (fstore_->IsActive()) appStoreINI_->Flush();
  ClosingFlag = true;
}

// The whole frame within the screen's available area: a stored size larger than the
// screen, or a position off it, must not leave a window the user cannot reach.
bool TfrmVeltrumMain::FitWindowToScreen() {
  const QScreen* shownOn = screen();
  if (shownOn == nullptr || isMaximized() || isFullScreen()) return true;
  const QRect frame = frameGeometry();
  const QRect fitted = FitFrameToScreen(frame, shownOn->availableGeometry());
  if (fitted == frame) return true;
  FitTopPanelTo(width() - (frame.width() - fitted.width()));
  resize(size() - (frame.size() - fitted.size()));
  move(fitted.topLeft());
  return false;
}

bool TfrmVeltrumMain::eventFilter(QObject* watched, QEvent* event) {
  // The application's filter sees the native window's events too.
  // The window manager may draw its frame after the first expose, and may place the
  // window by a move asked for before the frame was known: the window is fitted again
  // as it moves into its frame, until the frame is known and on the screen. A window
  // manager that keeps refusing the move is left alone after a few tries.
  if (fitUntilFramed_ && watched == windowHandle() &&
      ((event->type() == QEvent::Expose && windowHandle()->isExposed()) || event->type() == QEvent::Move)) {
    constexpr int kFramedFitTries = 5;
    const bool fitted = FitWindowToScreen();
    if (frameGeometry() != geometry() && (fitted || ++framedFitTries_ >= kFramedFitTries)) fitUntilFramed_ = false;
    return false;
  }
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != this) return false;
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
      scanning_ != nullptr) {
    cancelScan();  // Escape stops a running scan, wherever the keyboard is
    return true;
  }
  if (watched == lblWebSite || watched == aboutWebSite) return AboutLinkEvent(static_cast<QLabel*>(watched), event);
  if (event->type() == QEvent::ShortcutOverride && watched == edFileSearch) {
    // Delete edits the search text instead of deleting the selected files.
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) event->accept();
    return false;
  }
  if (event->type() == QEvent::KeyPress && widget->isWidgetType() && widget == QApplication::focusWidget()) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (TellUnavailableCommand(*key, widget)) return true;
    onKeypadKey(key->key(), key->modifiers(), key->modifiers() & Qt::KeypadModifier);
  }
  return false;  // the focused control still receives the key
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
