// The main window's panels, pages and controls, built in code. Sizes are the designed
// ones at 96 pixels per inch; Qt scales them for the screen itself.
#include "mainwindow/window/WindowLayout.h"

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
#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/gridview/ViewHeader.h"
#include "mainwindow/scan/TargetComboBox.h"
#include "mainwindow/shared/DesktopSeams.h"
#include "mainwindow/shared/ElidedLabel.h"
#include "mainwindow/shared/MainWindowControls.h"
#include "mainwindow/shared/ProductBuild.h"
#include "mainwindow/shared/WindowDesign.h"
#include "mainwindow/treemap/FileTypeColumns.h"
#include "mainwindow/treemap/TreemapPaintBox.h"
#include "mainwindow/views/FileListColumns.h"
#include "mainwindow/views/FilterEdit.h"
#include "mainwindow/views/FolderTreeColumns.h"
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


// The drive-space captions and their values, "n/a" at rest.
QGridLayout* BuildDriveSpaceGrid(TMainWindowControls& c) {
  auto* space = new QGridLayout;
  space->setHorizontalSpacing(8);
  space->setVerticalSpacing(1);
  c.lblSelection = NewLabel(c.scanPanel, QStringLiteral("lblSelection"), QStringLiteral("Selection:"));
  c.lblTotal_Space = NewLabel(c.scanPanel, QStringLiteral("lblTotal_Space"), QStringLiteral("Total Space:"));
  c.lblSpace_Used = NewLabel(c.scanPanel, QStringLiteral("lblSpace_Used"), QStringLiteral("Space Used:"));
  c.lblSpace_Free = NewLabel(c.scanPanel, QStringLiteral("lblSpace_Free"), QStringLiteral("Space Free:"));
  // The kind of target ("<Folder>", a drive's mount point) keeps its room before the path.
  c.lblDrive =
      NewElidedLabel(c.scanPanel, QStringLiteral("lblDrive"), TElidedLabel::TElision::Middle, QStringLiteral("n/a"), 12);
  c.lblDriveSerial = NewElidedLabel(c.scanPanel, QStringLiteral("lblDriveSerial"), TElidedLabel::TElision::Middle,
                                  QStringLiteral("n/a"));
  c.lblTotalSpace = NewLabel(c.scanPanel, QStringLiteral("lblTotalSpace"), QStringLiteral("n/a"));
  c.lblSpaceUsed = NewLabel(c.scanPanel, QStringLiteral("lblSpaceUsed"), QStringLiteral("n/a"));
  c.lblSpaceUsedPerc = NewLabel(c.scanPanel, QStringLiteral("lblSpaceUsedPerc"), QStringLiteral("n/a"));
  c.lblSpaceFree = NewLabel(c.scanPanel, QStringLiteral("lblSpaceFree"), QStringLiteral("n/a"));
  c.lblSpaceFreePerc = NewLabel(c.scanPanel, QStringLiteral("lblSpaceFreePerc"), QStringLiteral("n/a"));
  space->addWidget(c.lblSelection, 0, 0);
  space->addWidget(c.lblDrive, 0, 1);
  space->addWidget(c.lblDriveSerial, 0, 2);
  space->addWidget(c.lblTotal_Space, 1, 0);
  space->addWidget(c.lblTotalSpace, 1, 1);
  space->addWidget(c.lblSpace_Used, 2, 0);
  space->addWidget(c.lblSpaceUsed, 2, 1);
  space->addWidget(c.lblSpaceUsedPerc, 2, 2);
  space->addWidget(c.lblSpace_Free, 3, 0);
  space->addWidget(c.lblSpaceFree, 3, 1);
  space->addWidget(c.lblSpaceFreePerc, 3, 2);
  return space;
}

QWidget* BuildTopPanel(TMainWindowControls& c, QWidget& window) {
  c.panTop = FixedHeight(new QWidget(&window), kTopPanelHeight);
  c.panTop->setObjectName(QStringLiteral("panTop"));
  auto* row = new QHBoxLayout(c.panTop);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  c.scanPanel = new QWidget(c.panTop);
  c.scanPanel->setObjectName(QStringLiteral("Panel1"));
  c.scanPanelGradient = new components::TVlGradient(c.scanPanel);
  c.scanPanelGradient->setObjectName(QStringLiteral("VlGradient2"));
  c.scanPanelGradient->SetStartColor(kBannerStart);
  c.scanPanelGradient->SetEndColor(toolkit::clWhite);
  new BackgroundFiller(c.scanPanel, c.scanPanelGradient);
  auto* grid = new QGridLayout(c.scanPanel);
  grid->setContentsMargins(8, 6, 8, 4);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);
  c.lblSelect = NewLabel(c.scanPanel, QStringLiteral("lblSelect"), QStringLiteral("Select:"));
  c.cbDrive = new TTargetComboBox(c.scanPanel);
  c.cbDrive->setObjectName(QStringLiteral("cbDrive"));
  c.cbDrive->setEditable(false);
  // Long mount points must not widen the window: the list shows them in its drop-down,
  // and the closed list elides its target.
  c.cbDrive->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  c.cbDrive->setMinimumContentsLength(8);
  c.btnScan = new QPushButton(QStringLiteral("Scan"), c.scanPanel);
  c.btnScan->setObjectName(QStringLiteral("btnScan"));
  c.btnCancel = new QPushButton(QStringLiteral("Cancel"), c.scanPanel);
  c.btnCancel->setObjectName(QStringLiteral("btnCancel"));
  c.btnCancel->setVisible(false);
  c.scanProgress = new QProgressBar(c.scanPanel);
  c.scanProgress->setTextVisible(false);
  c.scanProgress->setMaximumHeight(14);
  // The status line with its "Details..." link right after it: the line takes the width
  // its text needs, up to the drive-space figures, and is elided beyond. The row asks its
  // grid for no width, so a long line never widens the columns above it: it would push
  // the Scan button from under the pointer.
  auto* statusRow = new QWidget(c.scanPanel);
  statusRow->setObjectName(QStringLiteral("panStatus"));
  statusRow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  c.lblStatus = NewElidedLabel(statusRow, QStringLiteral("lblStatus"), TElidedLabel::TElision::End,
                             QStringLiteral("Ready..."));
  c.lblStatus->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  c.lblStatusDetails = NewLabel(statusRow, QStringLiteral("lblStatusDetails"));
  c.lblStatusDetails->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  c.lblStatusDetails->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  auto* statusLine = new QHBoxLayout(statusRow);
  statusLine->setContentsMargins(0, 0, 0, 0);
  statusLine->setSpacing(6);
  statusLine->addWidget(c.lblStatus);
  statusLine->addWidget(c.lblStatusDetails);
  statusLine->addStretch(1);
  c.lblFontSize = NewLabel(c.scanPanel, QStringLiteral("lblFontSize"));
  c.lblFontSize->setVisible(false);
  grid->addWidget(c.lblSelect, 0, 0);
  grid->addWidget(c.cbDrive, 0, 1);
  // Cancel takes the place of Scan while a scan runs.
  grid->addWidget(c.btnScan, 0, 2);
  grid->addWidget(c.btnCancel, 0, 2);
  grid->addWidget(c.scanProgress, 1, 1);
  grid->addWidget(statusRow, 2, 1, 1, 3);

  grid->addLayout(BuildDriveSpaceGrid(c), 0, 4, 4, 1);
  grid->setColumnStretch(3, 1);  // width to spare goes to the status line
  row->addWidget(c.scanPanel, 1);

  c.brandPanel = new QWidget(c.panTop);
  c.brandPanel->setObjectName(QStringLiteral("Panel2"));
  // Its designed width, given up first when the window is narrow: its labels elide.
  c.brandPanel->setMaximumWidth(kRightPanelWidth);
  c.brandGradient = new components::TVlGradient(c.brandPanel);
  c.brandGradient->setObjectName(QStringLiteral("VlGradient1"));
  c.brandGradient->SetStartColor(toolkit::clWhite);
  c.brandGradient->SetEndColor(kBannerStart);
  new BackgroundFiller(c.brandPanel, c.brandGradient);
  auto* brand = new QGridLayout(c.brandPanel);
  brand->setContentsMargins(8, 6, 8, 6);
  c.imVeltrum = NewLabel(c.brandPanel, QStringLiteral("imVeltrum"));
  c.imVeltrum->setPixmap(ProgramImage(48));
  c.lblVeltrum = NewLabel(c.brandPanel, QStringLiteral("lblVeltrum"));
  QFont brandFont = c.lblVeltrum->font();
  brandFont.setPointSizeF(brandFont.pointSizeF() * 1.6);
  brandFont.setBold(true);
  c.lblVeltrum->setFont(brandFont);
  c.lblWebSite = NewWebLink(c.brandPanel, QStringLiteral("lblWebSite"));
  brand->addWidget(c.imVeltrum, 0, 0, 2, 1);
  brand->addWidget(c.lblVeltrum, 0, 1);
  brand->addWidget(c.lblWebSite, 1, 1);
  brand->setColumnStretch(1, 1);
  // Asks for the designed width, and takes less when there is less.
  brand->addItem(new QSpacerItem(kRightPanelWidth - 16, 0, QSizePolicy::Preferred, QSizePolicy::Minimum), 0, 0, 1,
                 2);
  row->addWidget(c.brandPanel);
  return c.panTop;
}

QWidget* BuildWarningPanel(TMainWindowControls& c, QWidget& window) {
  c.panWarning = FixedHeight(new QWidget(&window), kWarningHeight);
  c.panWarning->setObjectName(QStringLiteral("panWarning"));
  c.panWarning->setAutoFillBackground(true);
  c.panWarning->setBackgroundRole(QPalette::ToolTipBase);
  auto* row = new QHBoxLayout(c.panWarning);
  row->setContentsMargins(8, 2, 8, 2);
  auto* icon = NewLabel(c.panWarning, QStringLiteral("imWarning"));
  icon->setPixmap(window.style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(24, 24));
  c.lblWarning = NewLabel(c.panWarning, QStringLiteral("lblWarning"));
  c.lblWarning->setWordWrap(true);
  c.lblWarning->setForegroundRole(QPalette::ToolTipText);
  c.btnRestart = new QPushButton(c.panWarning);
  c.btnRestart->setObjectName(QStringLiteral("btnRestart"));
  c.cbDontShowWarning = new toolkit::TVlCheckBox(c.panWarning);
  c.cbDontShowWarning->setObjectName(QStringLiteral("cbDontShowWarning"));
  row->addWidget(icon);
  row->addWidget(c.lblWarning, 1);
  row->addWidget(c.btnRestart);
  row->addWidget(c.cbDontShowWarning);
  return c.panWarning;
}

QWidget* BuildUpdatePanel(TMainWindowControls& c, QWidget& window) {
  c.panUpdateAvailable = FixedHeight(new QWidget(&window), kUpdateHeight);
  c.panUpdateAvailable->setObjectName(QStringLiteral("panUpdateAvailable"));
  c.updatePanelGradient = new components::TVlGradient(c.panUpdateAvailable);
  c.updatePanelGradient->setObjectName(QStringLiteral("VlGradient3"));
  new BackgroundFiller(c.panUpdateAvailable, c.updatePanelGradient);
  auto* row = new QHBoxLayout(c.panUpdateAvailable);
  row->setContentsMargins(8, 2, 8, 2);
  auto* icon = NewLabel(c.panUpdateAvailable, QStringLiteral("imUpdate"));
  icon->setPixmap(window.style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(24, 24));
  c.lblUpdateAvailable = NewLabel(c.panUpdateAvailable, QStringLiteral("lblUpdateAvailable"));
  c.btnViewUpdate = new QPushButton(c.panUpdateAvailable);
  c.btnDismiss = new QPushButton(c.panUpdateAvailable);
  row->addWidget(icon);
  row->addWidget(c.btnViewUpdate);
  row->addWidget(c.lblUpdateAvailable, 1);
  row->addWidget(c.btnDismiss);
  c.panUpdateAvailable->setVisible(false);
  return c.panUpdateAvailable;
}

QWidget* BuildTreePage(TMainWindowControls& c, QWidget& window) {
  c.tsTree = new QWidget(&window);
  c.tsTree->setObjectName(QStringLiteral("tsTree"));
  auto* page = new QVBoxLayout(c.tsTree);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);

  c.panTreeView = new QWidget(c.tsTree);
  auto* fill = new QVBoxLayout(c.panTreeView);
  fill->setContentsMargins(0, 0, 0, 0);
  c.spTreemap = new QSplitter(Qt::Vertical, c.panTreeView);
  c.spTreemap->setObjectName(QStringLiteral("spTreemap"));
  c.spExt = new QSplitter(Qt::Horizontal, c.spTreemap);
  c.spExt->setObjectName(QStringLiteral("spExt"));
  c.vst = new TTreeGridView(c.spExt);
  AddDesignedColumns(*c.vst, ColumnLayouts(FolderTreeColumns()));
  c.vst->setObjectName(QStringLiteral("vst"));
  ShowsFewerRows(c.vst);
  c.panExt = new toolkit::TVlPanel(c.spExt);
  c.panExt->setObjectName(QStringLiteral("panExt"));
  auto* ext = new QVBoxLayout(c.panExt);
  ext->setContentsMargins(0, 0, 0, 0);
  c.vstExt = new TTreeGridView(c.panExt);
  AddDesignedColumns(*c.vstExt, ColumnLayouts(FileTypeColumns()));
  c.vstExt->setObjectName(QStringLiteral("vstExt"));
  ShowsFewerRows(c.vstExt);
  ext->addWidget(c.vstExt);
  c.spExt->addWidget(c.vst);
  c.spExt->addWidget(c.panExt);
  c.spExt->setStretchFactor(0, 1);
  c.spExt->setSizes({kDesignedWindowWidth - kDesignedSidePaneWidth, kDesignedSidePaneWidth});

  c.panTreemap = new toolkit::TVlPanel(c.spTreemap);
  c.panTreemap->setObjectName(QStringLiteral("panTreemap"));
  auto* treemap = new QVBoxLayout(c.panTreemap);
  treemap->setContentsMargins(0, 0, 0, 0);
  treemap->setSpacing(0);
  c.panTreemapLabel = FixedHeight(new QWidget(c.panTreemap), kTreemapLabelHeight);
  auto* strip = new QHBoxLayout(c.panTreemapLabel);
  strip->setContentsMargins(2, 0, 2, 0);
  c.sbUnzoom = new QToolButton(c.panTreemapLabel);
  c.sbUnzoom->setObjectName(QStringLiteral("sbUnzoom"));
  c.sbUnzoom->setText(QStringLiteral(".."));
  c.sbUnzoom->setVisible(false);
  c.sbResetTreeExpansion = new QToolButton(c.panTreemapLabel);
  c.sbResetTreeExpansion->setObjectName(QStringLiteral("sbResetTreeExpansion"));
  c.sbResetTreeExpansion->setText(QStringLiteral("\\"));
  c.sbResetTreeExpansion->setVisible(false);
  strip->addWidget(c.sbUnzoom);
  strip->addWidget(c.sbResetTreeExpansion);
  strip->addStretch(1);
  c.pbTreemap = new TTreemapPaintBox(c.panTreemap);
  c.pbTreemap->setObjectName(QStringLiteral("pbTreemap"));
  // A click on the map leaves the keyboard where it was: the arrow keys go on moving in
  // the tree the click selected in. F1 with the pointer over the map is the map's.
  c.pbTreemap->setFocusPolicy(Qt::NoFocus);
  c.pbTreemap->setAutoFillBackground(true);
  c.pbTreemap->setBackgroundRole(QPalette::Dark);
  treemap->addWidget(c.panTreemapLabel);
  treemap->addWidget(c.pbTreemap, 1);
  c.spTreemap->addWidget(c.spExt);
  c.spTreemap->addWidget(c.panTreemap);
  // Until the stored sizes are in place the tree takes every change of height; then the
  // map shares in it (restoreWindowState).
  c.spTreemap->setStretchFactor(0, 1);
  c.spTreemap->setSizes({kDesignedWindowHeight - kTreemapHeight, kTreemapHeight});
  fill->addWidget(c.spTreemap);

  c.sbTree = new QStatusBar(c.tsTree);
  c.sbTree->setObjectName(QStringLiteral("sbTree"));
  c.sbTree->setSizeGripEnabled(false);
  // The selection's totals, then the path under the pointer, which takes the rest.
  const std::pair<int, TElidedLabel::TElision> panels[] = {{300, TElidedLabel::TElision::End},
                                                           {50, TElidedLabel::TElision::Middle}};
  for (std::size_t i = 0; i < c.sbTreePanels.size(); ++i) {
    const auto& [width, elision] = panels[i];
    auto* panel = new TElidedLabel(c.sbTree, elision);
    panel->setMinimumWidth(width);
    c.sbTree->addWidget(panel, elision == TElidedLabel::TElision::Middle ? 1 : 0);
    c.sbTreePanels[i] = panel;
  }
  page->addWidget(c.panTreeView, 1);
  page->addWidget(c.sbTree);
  return c.tsTree;
}

QWidget* BuildFilesPage(TMainWindowControls& c, QWidget& window) {
  c.tsFiles = new QWidget(&window);
  c.tsFiles->setObjectName(QStringLiteral("tsFiles"));
  auto* page = new QVBoxLayout(c.tsFiles);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  c.panSearch = FixedHeight(new QWidget(c.tsFiles), kSearchPanelHeight);
  auto* row = new QHBoxLayout(c.panSearch);
  row->setContentsMargins(6, 2, 6, 2);
  // In a narrow window the two labels of the row give up their width first.
  c.lblFileSearchFilter = NewElidedLabel(c.panSearch, QStringLiteral("lblFileSearchFilter"), TElidedLabel::TElision::End);
  c.edFileSearch = new TFilterEdit(c.panSearch);
  c.edFileSearch->setObjectName(QStringLiteral("edFileSearch"));
  c.edFileSearch->setMinimumWidth(150);  // room for a search term however narrow the window
  c.rbMatchFilename = new toolkit::TVlRadioButton(c.panSearch);
  c.rbMatchFilename->setObjectName(QStringLiteral("rbMatchFilename"));
  c.rbMatchFilename->setChecked(true);
  c.rbMatchPath = new toolkit::TVlRadioButton(c.panSearch);
  c.rbMatchPath->setObjectName(QStringLiteral("rbMatchPath"));
  c.btnClear = new QPushButton(c.panSearch);
  c.lblMaxFilesToDisplay =
      NewElidedLabel(c.panSearch, QStringLiteral("lblMaxFilesToDisplay"), TElidedLabel::TElision::End);
  c.cbMaxFiles = new QComboBox(c.panSearch);
  c.cbMaxFiles->setObjectName(QStringLiteral("cbMaxFiles"));
  c.cbShowFolders = new toolkit::TVlCheckBox(c.panSearch);
  c.cbShowFolders->setObjectName(QStringLiteral("cbShowFolders"));
  row->addWidget(c.lblFileSearchFilter);
  row->addWidget(c.edFileSearch, 1);
  row->addWidget(c.rbMatchFilename);
  row->addWidget(c.rbMatchPath);
  row->addWidget(c.btnClear);
  row->addSpacing(12);
  row->addWidget(c.lblMaxFilesToDisplay);
  row->addWidget(c.cbMaxFiles);
  row->addWidget(c.cbShowFolders);
  c.vstFiles = new TTreeGridView(c.tsFiles);
  AddDesignedColumns(*c.vstFiles, ColumnLayouts(FileListColumns()));
  c.vstFiles->setObjectName(QStringLiteral("vstFiles"));
  ShowsFewerRows(c.vstFiles);
  c.sbFiles = new QStatusBar(c.tsFiles);
  c.sbFiles->setObjectName(QStringLiteral("sbFiles"));
  c.sbFiles->setSizeGripEnabled(false);
  // Their widths follow the window (onResized).
  for (QLabel*& panel : c.sbFilesPanels) {
    panel = new TElidedLabel(c.sbFiles);
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    c.sbFiles->addWidget(panel);
  }
  page->addWidget(c.panSearch);
  page->addWidget(c.vstFiles, 1);
  page->addWidget(c.sbFiles);
  return c.tsFiles;
}

QWidget* BuildAboutPage(TMainWindowControls& c, QWidget& window) {
  c.tsAbout = new QWidget(&window);
  c.tsAbout->setObjectName(QStringLiteral("tsAbout"));
  auto* page = new QVBoxLayout(c.tsAbout);
  // In a low window the page scrolls instead of holding the window taller.
  auto* scroller = new QScrollArea(c.tsAbout);
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setWidgetResizable(true);
  ShowsFewerRows(scroller);
  c.panAbout = new QWidget(scroller);
  auto* about = new QVBoxLayout(c.panAbout);
  about->setSpacing(8);
  auto* heading = new QHBoxLayout;
  c.aboutLogo = NewLabel(c.panAbout, QStringLiteral("imVeltrum2"));
  c.aboutLogo->setFixedSize(kAboutPictureSize, kAboutPictureSize);  // the picture comes when the page is first shown
  c.aboutTitle = NewLabel(c.panAbout, QStringLiteral("lblVeltrum2"));
  c.aboutTitle->setFont(c.lblVeltrum->font());
  heading->addWidget(c.aboutLogo);
  heading->addWidget(c.aboutTitle, 1);
  about->addLayout(heading);
  c.aboutVersionDate = NewLabel(c.panAbout, QStringLiteral("lblVersionDate2"));
  c.aboutWebSite = NewWebLink(c.panAbout, QStringLiteral("Label8"));
  about->addWidget(c.aboutVersionDate);
  about->addWidget(c.aboutWebSite);
  QFont headingFont = window.font();
  headingFont.setBold(true);
  for (QLabel** label : {&c.lblWhatIsVeltrum, &c.lblPara1, &c.lblPara2, &c.lblWhatMakes, &c.lblPara3, &c.lblPara4}) {
    *label = new QLabel(c.panAbout);
    (*label)->setWordWrap(true);
    about->addWidget(*label);
  }
  c.lblWhatIsVeltrum->setFont(headingFont);
  c.lblWhatMakes->setFont(headingFont);
  about->addStretch(1);
  scroller->setWidget(c.panAbout);
  // On the page's own background, as without the scroll area.
  scroller->viewport()->setAutoFillBackground(false);
  c.panAbout->setAutoFillBackground(false);
  page->addWidget(scroller);
  return c.tsAbout;
}

}  // namespace

void BuildLayout(TMainWindowControls& c, QWidget& window) {
  auto* central = new QWidget(&window);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(BuildTopPanel(c, window));
  column->addWidget(BuildWarningPanel(c, window));
  column->addWidget(BuildUpdatePanel(c, window));
  c.pageTabs = new QTabWidget(central);
  c.pageTabs->setObjectName(QStringLiteral("PageControl1"));
  c.pageTabs->addTab(BuildTreePage(c, window), QStringLiteral("Tree View"));
  c.pageTabs->addTab(BuildFilesPage(c, window), QStringLiteral("File View"));
  c.pageTabs->addTab(BuildAboutPage(c, window), QStringLiteral("About"));
  QObject::connect(c.pageTabs, &QTabWidget::currentChanged, &window, [&c] {
    if (c.pageTabs->currentWidget() == c.tsAbout && c.aboutLogo->pixmap().isNull())
      c.aboutLogo->setPixmap(ProgramImage(kAboutPictureSize));
  });
  column->addWidget(c.pageTabs, 1);
  auto* form = new QVBoxLayout(&window);
  form->setContentsMargins(0, 0, 0, 0);
  form->setSpacing(0);
  c.mainMenu = new QMenuBar(&window);
  c.mainMenu->setObjectName(QStringLiteral("MainMenu1"));
  form->setMenuBar(c.mainMenu);
  form->addWidget(central);
  window.setMinimumSize(kMinimumWidth, kMinimumHeight);
  window.resize(kDesignedWindowWidth, kDesignedWindowHeight);
  // Centred on the screen unless a stored placement applies on the first show. The
  // place is the client area's, as a stored one is: a window asked to move before it
  // exists is placed by its frame, and once it exists by its client area, so a second
  // window's cascade (TWindowFit::Cascade) would fall short of the first by the frame.
  if (const QScreen* primary = QGuiApplication::primaryScreen()) {
    window.setGeometry(QRect(primary->availableGeometry().center() - window.rect().center(), window.size()));
  }
}

}  // namespace veltrum::mainwindow
