// The file list's build as the window runs it: whether the list holds a build of the
// results shown, whether one is running and was asked to stop, and the search filter it used with the terms listed names are highlighted by.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scan/Filters.h"

namespace veltrum::mainwindow {

class TFileListState {
 public:
  // The list holds a build of the results shown.
  bool Built() const { return built_; }
  bool Running() const { return running_; }
  bool StopAsked() const { return stopAsked_; }
  const scan::TFilters_AND& Filters() const { return filters_; }

  // A build starts (not asked to stop), runs and is done.
  void Start() { stopAsked_ = false; }
  void SetRunning(bool running) { running_ = running; }
  void AskToStop() { stopAsked_ = true; }
  // The search text (upper-cased) as this build's filter.
  void ParseFilter(std::u16string_view text, bool matchPath);
  void MarkBuilt() { built_ = true; }
  // The results are gone: nothing built, a running build stops.
  void Clear() {
    built_ = false;
    stopAsked_ = true;
  }
  // The terms of the filter that listed names are highlighted by, worked out once per
  // filter.
  const std::vector<std::u16string>& HighlightTerms();

 private:
  bool built_ = false, running_ = false, stopAsked_ = false;
  scan::TFilters_AND filters_;
  bool filtersChanged_ = false;
  std::vector<std::u16string> highlightTerms_;
};

}  // namespace veltrum::mainwindow
