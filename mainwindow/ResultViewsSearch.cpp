// The search controls above the file list: a pause of 500 ms after the last edit
// rebuilds the list (a running build is stopped rather than waited for), the Clear
// button, and the marks of the matched parts of each listed name.
#include <QLineEdit>
#include <QTimer>

#include "mainwindow/FileListState.h"
#include "mainwindow/MainWindowControls.h"
#include "mainwindow/MatchHighlight.h"
#include "mainwindow/ResultViews.h"
#include "mainwindow/Theme.h"

namespace veltrum::mainwindow {

void TResultViews::onSearchTextChanged() {
  if (!filePage_.panSearch->isEnabled() || !fileList_->Built()) return;
  timers_.timFilter->stop();
  timers_.timFilter->start();
}

void TResultViews::RestSearch(bool resting) {
  if (filePage_.panSearch) filePage_.panSearch->setEnabled(!resting);
}

void TResultViews::applySearchFilter() {
  if (!fileList_->Built()) {
    timers_.timFilter->stop();
    return;
  }
  if (fileList_->Running()) {
    // Stop the running build; the timer tries again in 500 ms.
    fileList_->AskToStop();
    return;
  }
  timers_.timFilter->stop();
  treeLoaded_ = true;
  GetLargestFiles();
}

void TResultViews::clearSearch() {
  filePage_.edFileSearch->clear();
  filePage_.edFileSearch->setFocus();
}

QString TResultViews::HighlightMatch(QStringView name) {
  return mainwindow::HighlightMatch(name, fileList_->HighlightTerms(), DarkAppearance);
}

}  // namespace veltrum::mainwindow
