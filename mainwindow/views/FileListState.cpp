#include "mainwindow/views/FileListState.h"

#include "mainwindow/views/MatchHighlight.h"

namespace veltrum::mainwindow {

void TFileListState::ParseFilter(std::u16string_view text, bool matchPath) {
  scan::ParseFilters(text, filters_, matchPath);
  filtersChanged_ = true;
}

const std::vector<std::u16string>& TFileListState::HighlightTerms() {
  if (filtersChanged_) {
    highlightTerms_ = mainwindow::HighlightTerms(filters_);
    filtersChanged_ = false;
  }
  return highlightTerms_;
}

}  // namespace veltrum::mainwindow
