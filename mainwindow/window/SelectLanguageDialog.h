// TfrmSelectLanguage, the dialog of the language command: one entry per folder of the
// locale folder, named from the built-in language list; hands back the chosen code.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;

namespace veltrum::mainwindow {

// One combo entry: its text and the index of its language-list line (-1 for a
// folder the list does not name).
struct TLanguageEntry {
  QString Text;
  int LineIndex = -1;
};

// The entries for the given folder names and the entry to select for the code in
// force (-1 for none).
struct TLanguageChoices {
  std::vector<TLanguageEntry> Entries;
  int Selected = -1;
};
TLanguageChoices LanguageChoices(const QStringList& folderNames, const QString& codeInForce);

// The code an entry stands for: the list's spelling, or the folder name in parentheses.
QString LanguageCodeOf(const TLanguageEntry& entry);

class TfrmSelectLanguage : public QDialog {
 public:
  explicit TfrmSelectLanguage(QWidget* owner);

  // Fills the combo from localeFolder and selects the code in force.
  void SetupLanguages(const QString& codeInForce, const QString& localeFolder);
  // Works out SelectedLanguageCode from the selection (OK).
  void confirmChoice();

  QString SelectedLanguageCode;
  QLabel* lblLanguage = nullptr;
  QComboBox* cbLanguage = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

 private:
  std::vector<TLanguageEntry> entries_;
};

}  // namespace veltrum::mainwindow
