// The main window's panels, pages and controls, built in code. Sizes are the designed
// ones at 96 pixels per inch; Qt scales them for the screen itself.
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QGuiApplication>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

#include "components/ComponentArt.h"
#include "components/VlGradient.h"
#include "mainwindow/ElidedLabel.h"
#include "mainwindow/FileListColumns.h"
#include "mainwindow/FileTypeColumns.h"
#include "mainwindow/FilterEdit.h"
#include "mainwindow/FolderTreeColumns.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/StatusLine.h"
#include "mainwindow/DesktopSeams.h"
#include "mainwindow/ProductBuild.h"
#include "mainwindow/TargetComboBox.h"
#include "mainwindow/TreeGridView.h"
#include "mainwindow/TreemapPaintBox.h"
#include "mainwindow/ViewHeader.h"
#include "mainwindow/WindowFit.h"
#include "platform/toolkit/StoredControls.h"

namespace veltrum::mainwindow {
namespace {

constexpr int kTopPanelHeight = 83;
constexpr int kRightPanelWidth = 392;
constexpr int kWarningHeight = 40;
constexpr int kUpdateHeight = 36;
constexpr int kTreemapHeight = 223;
constexpr int kTreemapLabelHeight = 18;
constexpr int kSearchPanelHeight = 29;
// The smallest window. The panels' labels elide below their designed widths so that
// everything still fits.
constexpr int kMinimumWidth = 960;
constexpr int kMinimumHeight = 250;
constexpr toolkit::TColor kBannerStart = toolkit::RGB(214, 232, 248);  // a pale blue

// Keeps a background widget (a gradient) filling its host, below the host's controls.
class BackgroundFiller : public QObject {
 public:
  BackgroundFiller(QWidget* host, QWidget* background) : QObject(host), background_(background) {
    host->installEventFilter(this);
    background_->lower();
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) {
      background_->setGeometry(static_cast<QWidget*>(watched)->rect());
      background_->lower();
    }
    return false;
  }

 private:
  QWidget* background_;
};

QLabel* NewLabel(QWidget* parent, const QString& objectName, const QString& text = {}) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(objectName);
  return label;
}

// A label for a path or a status line: elided, so its text never widens the window.
TElidedLabel* NewElidedLabel(QWidget* parent, const QString& objectName, TElidedLabel::TElision elision,
                             const QString& text = {}, int keepCharacters = 0) {
  auto* label = new TElidedLabel(parent, elision, keepCharacters);
  label->setObjectName(objectName);
  label->setText(text);
  return label;
}

constexpr int kAboutPictureSize = 96;

// The product's web page as a link, elided where the panel is narrow; hidden where there
// is none.
QLabel* NewWebLink(QWidget* parent, const QString& objectName) {
  const std::string_view address = WebPageLinkText(*DesktopSeams().WebPage);
  QLabel* link = NewElidedLabel(parent, objectName, TElidedLabel::TElision::End,
                                QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())));
  link->setCursor(Qt::PointingHandCursor);
  link->setVisible(!address.empty());
  return link;
}

// The program's picture: our own large drive image.
QPixmap ProgramImage(int size) {
  const QImage drive = components::ArtImage(QStringLiteral("hard-drive-large"));
  return QPixmap::fromImage(drive.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QWidget* FixedHeight(QWidget* widget, int height) {
  widget->setFixedHeight(height);
  return widget;
}

// A view shows fewer rows rather than hold the window taller than its fixed minimum (a
// scroll area asks for room for its scroll bars' arrows otherwise).
void ShowsFewerRows(QWidget* view) {
  QSizePolicy policy = view->sizePolicy();
  policy.setVerticalPolicy(QSizePolicy::Ignored);
  view->setSizePolicy(policy);
}

}  // namespace

void TfrmVeltrumMain::BuildLayout() {
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(BuildTopPanel());
  column->addWidget(BuildWarningPanel());
  column->addWidget(BuildUpdatePanel());
  pageTabs = new QTabWidget(central);
  pageTabs->setObjectName(QStringLiteral("PageControl1"));
  pageTabs->addTab(BuildTreePage(), QStringLiteral("Tree View"));
  pageTabs->addTab(BuildFilesPage(), QStringLiteral("File View"));
  pageTabs->addTab(BuildAboutPage(), QStringLiteral("About"));
  connect(pageTabs, &QTabWidget::currentChanged, this, [this] {
    if (pageTabs->currentWidget() == tsAbout && aboutLogo->pixmap().isNull())
      aboutLogo->setPixmap(ProgramImage(kAboutPictureSize));
  });
  column->addWidget(pageTabs, 1);
  auto* form = new QVBoxLayout(this);
  form->setContentsMargins(0, 0, 0, 0);
  form->setSpacing(0);
  mainMenu = new QMenuBar(this);
  mainMenu->setObjectName(QStringLiteral("MainMenu1"));
  form->setMenuBar(mainMenu);
  form->addWidget(central);
  setMinimumSize(kMinimumWidth, kMinimumHeight);
  resize(1264, 741);
  // Centred on the screen unless a stored placement applies on the first show.
  if (const QScreen* primary = QGuiApplication::primaryScreen()) {
    move(primary->availableGeometry().center() - rect().center());
  }
}

QWidget* TfrmVeltrumMain::BuildTopPanel() {
  panTop = FixedHeight(new QWidget(this), kTopPanelHeight);
  panTop->setObjectName(QStringLiteral("panTop"));
  auto* row = new QHBoxLayout(panTop);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  scanPanel = new QWidget(panTop);
  scanPanel->setObjectName(QStringLiteral("Panel1"));
  scanPanelGradient = new components::TVlGradient(scanPanel);
  scanPanelGradient->setObjectName(QStringLiteral("VlGradient2"));
  scanPanelGradient->SetStartColor(kBannerStart);
  scanPanelGradient->SetEndColor(toolkit::clWhite);
  new BackgroundFiller(scanPanel, scanPanelGradient);
  auto* grid = new QGridLayout(scanPanel);
  grid->setContentsMargins(8, 6, 8, 4);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);
  lblSelect = NewLabel(scanPanel, QStringLiteral("lblSelect"), QStringLiteral("Select:"));
  cbDrive = new TTargetComboBox(scanPanel);
  cbDrive->setObjectName(QStringLiteral("cbDrive"));
  cbDrive->setEditable(false);
  // Long mount points must not widen the window: the list shows them in its drop-down,
  // and the closed list elides its target.
  cbDrive->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cbDrive->setMinimumContentsLength(8);
  btnScan = new QPushButton(QStringLiteral("Scan"), scanPanel);
  btnScan->setObjectName(QStringLiteral("btnScan"));
  btnCancel = new QPushButton(QStringLiteral("Cancel"), scanPanel);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->setVisible(false);
  scanProgress = new QProgressBar(scanPanel);
  scanProgress->setTextVisible(false);
  scanProgress->setMaximumHeight(14);
  lblStatus = NewElidedLabel(scanPanel, QStringLiteral("lblStatus"), TElidedLabel::TElision::End,
                             QStringLiteral("Ready..."));
  // The status line takes the width up to the drive-space figures and never widens the
  // columns above it: a long line would push the Scan button from under the pointer.
  lblStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  lblStatusDetails = NewLabel(scanPanel, QStringLiteral("lblStatusDetails"));
  lblStatusDetails->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  statusLine_ = std::make_unique<TStatusLine>(*lblStatus, *lblStatusDetails);
  auto* statusRow = new QHBoxLayout;
  statusRow->setSpacing(6);
  statusRow->addWidget(lblStatus, 1);
  statusRow->addWidget(lblStatusDetails);
  lblFontSize = NewLabel(scanPanel, QStringLiteral("lblFontSize"));
  lblFontSize->setVisible(false);
  grid->addWidget(lblSelect, 0, 0);
  grid->addWidget(cbDrive, 0, 1);
  // Cancel takes the place of Scan while a scan runs.
  grid->addWidget(btnScan, 0, 2);
  grid->addWidget(btnCancel, 0, 2);
  grid->addWidget(scanProgress, 1, 1);
  grid->addLayout(statusRow, 2, 1, 1, 3);

  grid->addLayout(BuildDriveSpaceGrid(), 0, 4, 4, 1);
  grid->setColumnStretch(3, 1);  // width to spare goes to the status line
  row->addWidget(scanPanel, 1);

  brandPanel = new QWidget(panTop);
  brandPanel->setObjectName(QStringLiteral("Panel2"));
  // Its designed width, given up first when the window is narrow: its labels elide.
  brandPanel->setMaximumWidth(kRightPanelWidth);
  brandGradient = new components::TVlGradient(brandPanel);
  brandGradient->setObjectName(QStringLiteral("VlGradient1"));
  brandGradient->SetStartColor(toolkit::clWhite);
  brandGradient->SetEndColor(kBannerStart);
  new BackgroundFiller(brandPanel, brandGradient);
  auto* brand = new QGridLayout(brandPanel);
  brand->setContentsMargins(8, 6, 8, 6);
  imVeltrum = NewLabel(brandPanel, QStringLiteral("imVeltrum"));
  imVeltrum->setPixmap(ProgramImage(48));
  lblVeltrum = NewLabel(brandPanel, QStringLiteral("lblVeltrum"));
  QFont brandFont = lblVeltrum->font();
  brandFont.setPointSizeF(brandFont.pointSizeF() * 1.6);
  brandFont.setBold(true);
  lblVeltrum->setFont(brandFont);
  lblWebSite = NewWebLink(brandPanel, QStringLiteral("lblWebSite"));
  brand->addWidget(imVeltrum, 0, 0, 2, 1);
  brand->addWidget(lblVeltrum, 0, 1);
  brand->addWidget(lblWebSite, 1, 1);
  brand->setColumnStretch(1, 1);
  // Asks for the designed width, and takes less when there is less.
  brand->addItem(new QSpacerItem(kRightPanelWidth - 16, 0, QSizePolicy::Preferred, QSizePolicy::Minimum), 0, 0, 1,
                 2);
  row->addWidget(brandPanel);
  return panTop;
}

// The drive-space captions and their values, "n/a" at rest.
QGridLayout* TfrmVeltrumMain::BuildDriveSpaceGrid() {
  auto* space = new QGridLayout;
  space->setHorizontalSpacing(8);
  space->setVerticalSpacing(1);
  lblSelection = NewLabel(scanPanel, QStringLiteral("lblSelection"), QStringLiteral("Selection:"));
  lblTotal_Space = NewLabel(scanPanel, QStringLiteral("lblTotal_Space"), QStringLiteral("Total Space:"));
  lblSpace_Used = NewLabel(scanPanel, QStringLiteral("lblSpace_Used"), QStringLiteral("Space Used:"));
  lblSpace_Free = NewLabel(scanPanel, QStringLiteral("lblSpace_Free"), QStringLiteral("Space Free:"));
  // The kind of target ("<Folder>", a drive's mount point) keeps its room before the path.
  lblDrive =
      NewElidedLabel(scanPanel, QStringLiteral("lblDrive"), TElidedLabel::TElision::Middle, QStringLiteral("n/a"), 12);
  lblDriveSerial = NewElidedLabel(scanPanel, QStringLiteral("lblDriveSerial"), TElidedLabel::TElision::Middle,
                                  QStringLiteral("n/a"));
  lblTotalSpace = NewLabel(scanPanel, QStringLiteral("lblTotalSpace"), QStringLiteral("n/a"));
  lblSpaceUsed = NewLabel(scanPanel, QStringLiteral("lblSpaceUsed"), QStringLiteral("n/a"));
  lblSpaceUsedPerc = NewLabel(scanPanel, QStringLiteral("lblSpaceUsedPerc"), QStringLiteral("n/a"));
  lblSpaceFree = NewLabel(scanPanel, QStringLiteral("lblSpaceFree"), QStringLiteral("n/a"));
  lblSpaceFreePerc = NewLabel(scanPanel, QStringLiteral("lblSpaceFreePerc"), QStringLiteral("n/a"));
  space->addWidget(lblSelection, 0, 0);
  space->addWidget(lblDrive, 0, 1);
  space->addWidget(lblDriveSerial, 0, 2);
  space->addWidget(lblTotal_Space, 1, 0);
  space->addWidget(lblTotalSpace, 1, 1);
  space->addWidget(lblSpace_Used, 2, 0);
  space->addWidget(lblSpaceUsed, 2, 1);
  space->addWidget(lblSpaceUsedPerc, 2, 2);
  space->addWidget(lblSpace_Free, 3, 0);
  space->addWidget(lblSpaceFree, 3, 1);
  space->addWidget(lblSpaceFreePerc, 3, 2);
  return space;
}

QWidget* TfrmVeltrumMain::BuildWarningPanel() {
  panWarning = FixedHeight(new QWidget(this), kWarningHeight);
  panWarning->setObjectName(QStringLiteral("panWarning"));
  panWarning->setAutoFillBackground(true);
  panWarning->setBackgroundRole(QPalette::ToolTipBase);
  auto* row = new QHBoxLayout(panWarning);
  row->setContentsMargins(8, 2, 8, 2);
  auto* icon = NewLabel(panWarning, QStringLiteral("imWarning"));
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(24, 24));
  lblWarning = NewLabel(panWarning, QStringLiteral("lblWarning"));
  lblWarning->setWordWrap(true);
  lblWarning->setForegroundRole(QPalette::ToolTipText);
  btnRestart = new QPushButton(panWarning);
  btnRestart->setObjectName(QStringLiteral("btnRestart"));
  cbDontShowWarning = new toolkit::TVlCheckBox(panWarning);
  cbDontShowWarning->setObjectName(QStringLiteral("cbDontShowWarning"));
  row->addWidget(icon);
  row->addWidget(lblWarning, 1);
  row->addWidget(btnRestart);
  row->addWidget(cbDontShowWarning);
  return panWarning;
}

QWidget* TfrmVeltrumMain::BuildUpdatePanel() {
  panUpdateAvailable = FixedHeight(new QWidget(this), kUpdateHeight);
  panUpdateAvailable->setObjectName(QStringLiteral("panUpdateAvailable"));
  updatePanelGradient = new components::TVlGradient(panUpdateAvailable);
  updatePanelGradient->setObjectName(QStringLiteral("VlGradient3"));
  new BackgroundFiller(panUpdateAvailable, updatePanelGradient);
  auto* row = new QHBoxLayout(panUpdateAvailable);
  row->setContentsMargins(8, 2, 8, 2);
  auto* icon = NewLabel(panUpdateAvailable, QStringLiteral("imUpdate"));
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(24, 24));
  lblUpdateAvailable = NewLabel(panUpdateAvailable, QStringLiteral("lblUpdateAvailable"));
  btnViewUpdate = new QPushButton(panUpdateAvailable);
  btnDismiss = new QPushButton(panUpdateAvailable);
  row->addWidget(icon);
  row->addWidget(btnViewUpdate);
  row->addWidget(lblUpdateAvailable, 1);
  row->addWidget(btnDismiss);
  panUpdateAvailable->setVisible(false);
  return panUpdateAvailable;
}

QWidget* TfrmVeltrumMain::BuildTreePage() {
  tsTree = new QWidget(this);
  tsTree->setObjectName(QStringLiteral("tsTree"));
  auto* page = new QVBoxLayout(tsTree);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);

  panTreeView = new QWidget(tsTree);
  auto* fill = new QVBoxLayout(panTreeView);
  fill->setContentsMargins(0, 0, 0, 0);
  spTreemap = new QSplitter(Qt::Vertical, panTreeView);
  spTreemap->setObjectName(QStringLiteral("spTreemap"));
  spExt = new QSplitter(Qt::Horizontal, spTreemap);
  spExt->setObjectName(QStringLiteral("spExt"));
  vst = new TTreeGridView(spExt);
  AddDesignedColumns(*vst, ColumnLayouts(FolderTreeColumns()));
  vst->setObjectName(QStringLiteral("vst"));
  ShowsFewerRows(vst);
  panExt = new toolkit::TVlPanel(spExt);
  panExt->setObjectName(QStringLiteral("panExt"));
  auto* ext = new QVBoxLayout(panExt);
  ext->setContentsMargins(0, 0, 0, 0);
  vstExt = new TTreeGridView(panExt);
  AddDesignedColumns(*vstExt, ColumnLayouts(FileTypeColumns()));
  vstExt->setObjectName(QStringLiteral("vstExt"));
  ShowsFewerRows(vstExt);
  ext->addWidget(vstExt);
  spExt->addWidget(vst);
  spExt->addWidget(panExt);
  spExt->setStretchFactor(0, 1);
  spExt->setSizes({1264 - kDesignedSidePaneWidth, kDesignedSidePaneWidth});

  panTreemap = new toolkit::TVlPanel(spTreemap);
  panTreemap->setObjectName(QStringLiteral("panTreemap"));
  auto* treemap = new QVBoxLayout(panTreemap);
  treemap->setContentsMargins(0, 0, 0, 0);
  treemap->setSpacing(0);
  panTreemapLabel = FixedHeight(new QWidget(panTreemap), kTreemapLabelHeight);
  auto* strip = new QHBoxLayout(panTreemapLabel);
  strip->setContentsMargins(2, 0, 2, 0);
  sbUnzoom = new QToolButton(panTreemapLabel);
  sbUnzoom->setText(QStringLiteral(".."));
  sbUnzoom->setVisible(false);
  sbResetTreeExpansion = new QToolButton(panTreemapLabel);
  sbResetTreeExpansion->setText(QStringLiteral("\\"));
  sbResetTreeExpansion->setVisible(false);
  strip->addWidget(sbUnzoom);
  strip->addWidget(sbResetTreeExpansion);
  strip->addStretch(1);
  pbTreemap = new TTreemapPaintBox(panTreemap);
  pbTreemap->setObjectName(QStringLiteral("pbTreemap"));
  // A click on the map gives it the keyboard, so that F1 there is the map's.
  pbTreemap->setFocusPolicy(Qt::ClickFocus);
  pbTreemap->setAutoFillBackground(true);
  pbTreemap->setBackgroundRole(QPalette::Dark);
  treemap->addWidget(panTreemapLabel);
  treemap->addWidget(pbTreemap, 1);
  spTreemap->addWidget(spExt);
  spTreemap->addWidget(panTreemap);
  // Until the stored sizes are in place the tree takes every change of height; then the
  // map shares in it (restoreWindowState).
  spTreemap->setStretchFactor(0, 1);
  spTreemap->setSizes({741 - kTreemapHeight, kTreemapHeight});
  fill->addWidget(spTreemap);

  sbTree = new QStatusBar(tsTree);
  sbTree->setObjectName(QStringLiteral("sbTree"));
  sbTree->setSizeGripEnabled(false);
  // The selection's totals, then the path under the pointer, which takes the rest.
  const std::pair<int, TElidedLabel::TElision> panels[] = {{300, TElidedLabel::TElision::End},
                                                           {50, TElidedLabel::TElision::Middle}};
  for (const auto& [width, elision] : panels) {
    auto* panel = new TElidedLabel(sbTree, elision);
    panel->setMinimumWidth(width);
    sbTree->addWidget(panel, elision == TElidedLabel::TElision::Middle ? 1 : 0);
  }
  page->addWidget(panTreeView, 1);
  page->addWidget(sbTree);
  return tsTree;
}

QWidget* TfrmVeltrumMain::BuildFilesPage() {
  tsFiles = new QWidget(this);
  tsFiles->setObjectName(QStringLiteral("tsFiles"));
  auto* page = new QVBoxLayout(tsFiles);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  panSearch = FixedHeight(new QWidget(tsFiles), kSearchPanelHeight);
  auto* row = new QHBoxLayout(panSearch);
  row->setContentsMargins(6, 2, 6, 2);
  // In a narrow window the two labels of the row give up their width first.
  lblFileSearchFilter = NewElidedLabel(panSearch, QStringLiteral("lblFileSearchFilter"), TElidedLabel::TElision::End);
  edFileSearch = new TFilterEdit(panSearch);
  edFileSearch->setObjectName(QStringLiteral("edFileSearch"));
  edFileSearch->setMinimumWidth(150);  // room for a search term however narrow the window
  rbMatchFilename = new toolkit::TVlRadioButton(panSearch);
  rbMatchFilename->setObjectName(QStringLiteral("rbMatchFilename"));
  rbMatchFilename->setChecked(true);
  rbMatchPath = new toolkit::TVlRadioButton(panSearch);
  rbMatchPath->setObjectName(QStringLiteral("rbMatchPath"));
  btnClear = new QPushButton(panSearch);
  lblMaxFilesToDisplay =
      NewElidedLabel(panSearch, QStringLiteral("lblMaxFilesToDisplay"), TElidedLabel::TElision::End);
  cbMaxFiles = new QComboBox(panSearch);
  cbMaxFiles->setObjectName(QStringLiteral("cbMaxFiles"));
  cbShowFolders = new toolkit::TVlCheckBox(panSearch);
  cbShowFolders->setObjectName(QStringLiteral("cbShowFolders"));
  row->addWidget(lblFileSearchFilter);
  row->addWidget(edFileSearch, 1);
  row->addWidget(rbMatchFilename);
  row->addWidget(rbMatchPath);
  row->addWidget(btnClear);
  row->addSpacing(12);
  row->addWidget(lblMaxFilesToDisplay);
  row->addWidget(cbMaxFiles);
  row->addWidget(cbShowFolders);
  vstFiles = new TTreeGridView(tsFiles);
  AddDesignedColumns(*vstFiles, ColumnLayouts(FileListColumns()));
  vstFiles->setObjectName(QStringLiteral("vstFiles"));
  ShowsFewerRows(vstFiles);
  sbFiles = new QStatusBar(tsFiles);
  sbFiles->setObjectName(QStringLiteral("sbFiles"));
  sbFiles->setSizeGripEnabled(false);
  // Their widths follow the window (onResized).
  for (int i = 0; i < 3; ++i) {
    auto* panel = new TElidedLabel(sbFiles);
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    sbFiles->addWidget(panel);
  }
  page->addWidget(panSearch);
  page->addWidget(vstFiles, 1);
  page->addWidget(sbFiles);
  return tsFiles;
}

QWidget* TfrmVeltrumMain::BuildAboutPage() {
  tsAbout = new QWidget(this);
  tsAbout->setObjectName(QStringLiteral("tsAbout"));
  auto* page = new QVBoxLayout(tsAbout);
  // In a low window the page scrolls instead of holding the window taller.
  auto* scroller = new QScrollArea(tsAbout);
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setWidgetResizable(true);
  ShowsFewerRows(scroller);
  panAbout = new QWidget(scroller);
  auto* about = new QVBoxLayout(panAbout);
  about->setSpacing(8);
  auto* heading = new QHBoxLayout;
  aboutLogo = NewLabel(panAbout, QStringLiteral("imVeltrum2"));
  aboutLogo->setFixedSize(kAboutPictureSize, kAboutPictureSize);  // the picture comes when the page is first shown
  aboutTitle = NewLabel(panAbout, QStringLiteral("lblVeltrum2"));
  aboutTitle->setFont(lblVeltrum->font());
  heading->addWidget(aboutLogo);
  heading->addWidget(aboutTitle, 1);
  about->addLayout(heading);
  aboutVersionDate = NewLabel(panAbout, QStringLiteral("lblVersionDate2"));
  aboutWebSite = NewWebLink(panAbout, QStringLiteral("Label8"));
  about->addWidget(aboutVersionDate);
  about->addWidget(aboutWebSite);
  QFont headingFont = font();
  headingFont.setBold(true);
  for (QLabel** label : {&lblWhatIsVeltrum, &lblPara1, &lblPara2, &lblWhatMakes, &lblPara3, &lblPara4}) {
    *label = new QLabel(panAbout);
    (*label)->setWordWrap(true);
    about->addWidget(*label);
  }
  lblWhatIsVeltrum->setFont(headingFont);
  lblWhatMakes->setFont(headingFont);
  about->addStretch(1);
  scroller->setWidget(panAbout);
  // On the page's own background, as without the scroll area.
  scroller->viewport()->setAutoFillBackground(false);
  panAbout->setAutoFillBackground(false);
  page->addWidget(scroller);
  return tsAbout;
}

}  // namespace veltrum::mainwindow
