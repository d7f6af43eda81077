// TfrmSelectMultiple, "Select Multiple": ticks several scan targets for one scan and
// keeps the user-folder list in the settings file.
#pragma once

#include <QDialog>

#include <span>
#include <string>
#include <vector>

#include "mainwindow/shared/ScanTargets.h"

class QListWidget;
class QPushButton;

namespace veltrum::storage {
class TVlAppIniFileStorage;
}

namespace veltrum::mainwindow {

class TfrmSelectMultiple : public QDialog {
 public:
  // settings: the settings file; it outlives the dialog.
  TfrmSelectMultiple(storage::TVlAppIniFileStorage& settings, QWidget* parent = nullptr);

  // Rebuilds the list from the main target list and the user folders, keeping ticks by
  // text (every showing); mountPoints: the system's mount points, where a scan stops.
  void LoadList(std::span<const TScanTarget> mainTargets, std::span<const std::string> mountPoints);
  void SetTicked(int row, bool ticked);
  std::vector<TScanTarget> TickedTargets() const;
  const std::vector<TScanTarget>& Entries() const { return entries_; }

  void addFolder();
  void removeFolder();
  // Refuses a ticked target inside another (the dialog stays open), else saves the user
  // folders and accepts.
  void confirmChoice();
  void SelectAll(bool ticked);

  QListWidget* clbDrives = nullptr;
  QPushButton *btnAddFolder = nullptr, *btnRemoveFolder = nullptr, *btnOK = nullptr, *btnCancel = nullptr;

 private:
  void AddEntry(const TScanTarget& target, bool ticked);
  void SetCaptions();

  storage::TVlAppIniFileStorage& settings_;
  std::vector<TScanTarget> entries_;  // parallel to the list's rows
  std::vector<std::string> mountPoints_;
};

}  // namespace veltrum::mainwindow
