#include "mainwindow/window/SelectLanguageDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "localisation/TextCatalog.h"
#include "mainwindow/shared/Theme.h"
#include "mainwindow/window/LanguageList.h"
#include "mainwindow/window/LocaleFolders.h"
#include "mainwindow/window/StyledComboItems.h"

namespace veltrum::mainwindow {
namespace {

constexpr int kMaxNameLength = 255;

}  // namespace

TLanguageChoices LanguageChoices(const QStringList& folderNames, const QString& codeInForce) {
  TLanguageChoices choices;
  const QStringList& lines = LanguageLines();
  for (const QString& folder : folderNames) {
    if (folder.startsWith(QLatin1Char('.'))) continue;
    int found = -1;
    for (qsizetype k = 0; k < lines.size(); ++k) {
      const qsizetype blank = lines[k].indexOf(QLatin1Char(' '));
      if (blank >= 0 && lines[k].left(blank).compare(folder, Qt::CaseInsensitive) == 0) {
        found = static_cast<int>(k);
        break;
      }
    }
    if (found < 0) {
      choices.Entries.push_back({QLatin1Char('(') + folder + QLatin1Char(')'), -1});
      continue;
    }
    const QString& line = lines[found];
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    const QString code = line.left(blank);
    const QString name = GetLanguageOwnName(code).left(kMaxNameLength);
    choices.Entries.push_back({name + QStringLiteral(" (") + code + QLatin1Char(')'), found});
    if (code.compare(codeInForce, Qt::CaseInsensitive) == 0) {
      choices.Selected = static_cast<int>(choices.Entries.size()) - 1;
    }
  }
  const QString marker = QLatin1Char('(') + codeInForce + QLatin1Char(')');
  for (std::size_t i = 0; i < choices.Entries.size(); ++i) {
    if (choices.Entries[i].Text.contains(marker)) {
      choices.Selected = static_cast<int>(i);
      break;
    }
  }
  return choices;
}

QString LanguageCodeOf(const TLanguageEntry& entry) {
  if (entry.LineIndex < 0) return entry.Text.mid(1, entry.Text.size() - 2);
  const QString& line = LanguageLines().at(entry.LineIndex);
  return line.left(line.indexOf(QLatin1Char(' ')));
}

TfrmSelectLanguage::TfrmSelectLanguage(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmSelectLanguage"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
  lblLanguage = new QLabel(this);
  cbLanguage = new QComboBox(this);
  cbLanguage->setMinimumWidth(260);
  btnOK = new QPushButton(this);
  btnCancel = new QPushButton(this);
  btnOK->setDefault(true);
  for (const auto& [widget, name] : {std::pair<QWidget*, const char*>{lblLanguage, "lblLanguage"},
                                     {cbLanguage, "cbLanguage"}, {btnOK, "btnOK"}, {btnCancel, "btnCancel"}})
    widget->setObjectName(QLatin1String(name));
  auto* column = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(lblLanguage);
  row->addWidget(cbLanguage, 1);
  column->addLayout(row);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  column->addLayout(buttons);
  btnOK->setText(l10n::Translate(QStringLiteral("OK")));
  btnCancel->setText(l10n::Translate(QStringLiteral("Cancel")));
  lblLanguage->setText(l10n::Translate(QStringLiteral("Language")));
  setWindowTitle(l10n::Translate(QStringLiteral("Language")));
  // In the dark appearance the list paints its items in the dark colours itself.
  if (DarkAppearance) UseStyledComboItems(*cbLanguage);
  connect(btnOK, &QPushButton::clicked, this, [this] {
    confirmChoice();
    accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmSelectLanguage::SetupLanguages(const QString& codeInForce, const QString& localeFolder) {
  const TLanguageChoices choices = LanguageChoices(LocaleSubfolders(localeFolder), codeInForce);
  entries_ = choices.Entries;
  cbLanguage->clear();
  for (const TLanguageEntry& entry : entries_) cbLanguage->addItem(entry.Text, entry.LineIndex);
  cbLanguage->setCurrentIndex(choices.Selected);
}

void TfrmSelectLanguage::confirmChoice() {
  const int index = cbLanguage->currentIndex();
  if (index < 0 || index >= static_cast<int>(entries_.size())) return;
  SelectedLanguageCode = LanguageCodeOf(entries_[static_cast<std::size_t>(index)]);
}

}  // namespace veltrum::mainwindow
