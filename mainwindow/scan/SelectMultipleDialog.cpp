#include "mainwindow/scan/SelectMultipleDialog.h"

#include <QAction>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "localisation/TextCatalog.h"
#include "mainwindow/detail/EnglishText.h"
#include "mainwindow/fileops/FileCommands.h"
#include "mainwindow/scan/ScanPickers.h"
#include "mainwindow/scan/UserFolders.h"
#include "mainwindow/shared/MessageDialogs.h"
#include "storage/VlAppIniStorage.h"

namespace veltrum::mainwindow {

namespace {

// Every entry but the fixed ones, which ask for a target of their own.
bool Listed(TScanTargetType type) { return TargetKindOf(type).FixedEntry == nullptr; }
}  // namespace

TfrmSelectMultiple::TfrmSelectMultiple(storage::TVlAppIniFileStorage& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
  setObjectName(QStringLiteral("frmSelectMultiple"));
  clbDrives = new QListWidget(this);
  clbDrives->setObjectName(QStringLiteral("clbDrives"));
  btnAddFolder = new QPushButton(this);
  btnRemoveFolder = new QPushButton(this);
  btnOK = new QPushButton(this);
  btnCancel = new QPushButton(this);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {btnAddFolder, btnRemoveFolder}) buttons->addWidget(button);
  buttons->addStretch();
  for (QPushButton* button : {btnOK, btnCancel}) buttons->addWidget(button);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(clbDrives);
  layout->addLayout(buttons);
  auto* selectAll = new QAction(this);
  selectAll->setObjectName(QStringLiteral("SelectAll1"));
  selectAll->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
  auto* selectNone = new QAction(this);
  selectNone->setObjectName(QStringLiteral("SelectNone1"));
  selectNone->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
  clbDrives->setContextMenuPolicy(Qt::ActionsContextMenu);
  clbDrives->addActions({selectAll, selectNone});
  connect(selectAll, &QAction::triggered, this, [this] { SelectAll(true); });
  connect(selectNone, &QAction::triggered, this, [this] { SelectAll(false); });
  connect(btnAddFolder, &QPushButton::clicked, this, &TfrmSelectMultiple::addFolder);
  connect(btnRemoveFolder, &QPushButton::clicked, this, &TfrmSelectMultiple::removeFolder);
  connect(btnOK, &QPushButton::clicked, this, &TfrmSelectMultiple::confirmChoice);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  SetCaptions();
}

void TfrmSelectMultiple::SetCaptions() {
  setWindowTitle(T("Select Multiple"));
  btnAddFolder->setText(T("Add Folder") + QStringLiteral("..."));
  btnRemoveFolder->setText(T("Remove Folder") + QStringLiteral("..."));
  btnOK->setText(T("OK"));
  btnCancel->setText(T("Cancel"));
  const QList<QAction*> actions = clbDrives->actions();
  if (actions.size() == 2) {
    actions[0]->setText(T("Select All"));
    actions[1]->setText(T("Select None"));
  }
}

void TfrmSelectMultiple::AddEntry(const TScanTarget& target, bool ticked) {
  auto* item = new QListWidgetItem(target.Text, clbDrives);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  entries_.push_back(target);
}

void TfrmSelectMultiple::LoadList(std::span<const TScanTarget> mainTargets, std::span<const std::string> mountPoints) {
  SetCaptions();
  mountPoints_.assign(mountPoints.begin(), mountPoints.end());
  std::vector<QString> tickedTexts;
  for (const TScanTarget& target : TickedTargets()) tickedTexts.push_back(target.Text);
  auto wasTicked = [&](const QString& text) {
    return std::find(tickedTexts.begin(), tickedTexts.end(), text) != tickedTexts.end();
  };
  clbDrives->clear();
  entries_.clear();
  for (const TScanTarget& target : mainTargets) {
    if (Listed(target.Type)) AddEntry(target, wasTicked(target.Text));
  }
  for (const QString& folder : ReadUserFolders(settings_)) {
    const bool known = std::any_of(entries_.begin(), entries_.end(), [&](const TScanTarget& t) { return t.Text == folder; });
    if (!known) AddEntry({DT_USERFOLDER, NativePath(folder), {}, folder}, wasTicked(folder));
  }
}

void TfrmSelectMultiple::SetTicked(int row, bool ticked) {
  if (QListWidgetItem* item = clbDrives->item(row)) item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

std::vector<TScanTarget> TfrmSelectMultiple::TickedTargets() const {
  std::vector<TScanTarget> ticked;
  for (int row = 0; row < clbDrives->count() && static_cast<std::size_t>(row) < entries_.size(); ++row) {
    if (clbDrives->item(row)->checkState() == Qt::Checked) ticked.push_back(entries_[static_cast<std::size_t>(row)]);
  }
  return ticked;
}

void TfrmSelectMultiple::addFolder() {
  const QString folder = ScanPickers().SelectFolder(this, T("Select Folder"), QString());
  if (!folder.isEmpty()) AddEntry({DT_USERFOLDER, NativePath(folder), {}, folder}, false);
}

void TfrmSelectMultiple::removeFolder() {
  const int row = clbDrives->currentRow();
  if (row < 0 || static_cast<std::size_t>(row) >= entries_.size() || entries_[static_cast<std::size_t>(row)].Type != DT_USERFOLDER)
    return;
  delete clbDrives->takeItem(row);
  entries_.erase(entries_.begin() + row);
}

void TfrmSelectMultiple::confirmChoice() {
  std::vector<int> rows;
  for (int row = 0; row < clbDrives->count(); ++row) {
    if (clbDrives->item(row)->checkState() == Qt::Checked) rows.push_back(row);
  }
  const std::vector<TScanTarget> ticked = TickedTargets();
  if (const auto pair = FindContainedTarget(ticked, mountPoints_)) {
    const QString message = QStringLiteral("\"%1\"\n%2\n\"%3\"\n\n%4")
                                .arg(ticked[pair->first].Text, T("is contained in"), ticked[pair->second].Text,
                                     T("Both cannot be selected at the same time."));
    ShowMessageDialog(this, message, TMsgDlgType::mtWarning, mbOK);
    clbDrives->setCurrentRow(rows[pair->first]);
    return;
  }
  std::vector<QString> folders;
  for (const TScanTarget& target : entries_) {
    if (target.Type == DT_USERFOLDER) folders.push_back(target.Text);
  }
  WriteUserFolders(settings_, folders);
  settings_.Flush();
  accept();
}

void TfrmSelectMultiple::SelectAll(bool ticked) {
  for (int row = 0; row < clbDrives->count(); ++row) SetTicked(row, ticked);
}

}  // namespace veltrum::mainwindow
