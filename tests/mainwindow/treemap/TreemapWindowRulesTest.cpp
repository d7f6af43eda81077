// When a drawing runs, the labels above the map, and the outline rectangles.
#include <gtest/gtest.h>

#include "mainwindow/treemap/TreemapWindowRules.h"

namespace veltrum::mainwindow::treemap {
namespace {

TTreemapDrawState Ready() {
  TTreemapDrawState s;
  s.HaveEngines = s.TreemapPanelVisible = s.FileTypePanelVisible = s.FileTypesBuilt = true;
  s.Width = 800;
  s.Height = 200;
  return s;
}

TEST(DecideTreemapDrawing, StopConditionsInOrder) {
  using A = TTreemapDrawAction;
  struct Case {
    const char* what;
    void (*change)(TTreemapDrawState&);
    A expected;
  };
  const Case cases[] = {
      {"a new size", [](TTreemapDrawState&) {}, A::Draw},
      {"during a scan", [](TTreemapDrawState& s) { s.ScanInProgress = s.RebuildFileTypes = true; }, A::Nothing},
      {"no engines", [](TTreemapDrawState& s) { s.HaveEngines = false; }, A::Nothing},
      {"closing", [](TTreemapDrawState& s) { s.Closing = true; }, A::Nothing},
      {"no panel", [](TTreemapDrawState& s) { s.TreemapPanelVisible = s.FileTypePanelVisible = false; }, A::Nothing},
      {"same size", [](TTreemapDrawState& s) { s.LastTreemapWidth = 800, s.LastTreemapHeight = 200; }, A::Nothing},
      {"same size, forced", [](TTreemapDrawState& s) { s.LastTreemapWidth = 800, s.LastTreemapHeight = 200, s.Force = true; }, A::Draw},
      {"same size, rebuild", [](TTreemapDrawState& s) { s.LastTreemapWidth = 800, s.LastTreemapHeight = 200, s.RebuildFileTypes = true; }, A::Draw},
      {"before the first scan", [](TTreemapDrawState& s) { s.FileTypesBuilt = false; }, A::Nothing},
      {"file types only", [](TTreemapDrawState& s) { s.TreemapPanelVisible = false, s.RebuildFileTypes = true; }, A::RebuildFileTypesOnly},
      {"file-type pane hidden", [](TTreemapDrawState& s) { s.FileTypePanelVisible = false, s.Force = true; }, A::Draw},
  };
  for (const Case& c : cases) {
    TTreemapDrawState state = Ready();
    c.change(state);
    EXPECT_EQ(DecideTreemapDrawing(state), c.expected) << c.what;
  }
}

TEST(TreemapLabels, TextsFontAndOutlines) {
  EXPECT_EQ(TreemapTargetsLabel({"/", "/media/usb"}), "[/] [/media/usb]");
  EXPECT_EQ(TreemapZoomLabel(false, 5, "/home/ann"), "[/home/ann]");
  EXPECT_EQ(TreemapZoomLabel(true, 1, "/home/ann"), "[1 file in /home/ann]");
  EXPECT_EQ(TreemapZoomLabel(true, 12345, "/home/ann", QLocale(QLocale::German, QLocale::Germany)),
            "[12.345 files in /home/ann]");
  EXPECT_EQ(TreemapLabelFontHeight(15), 12);
  EXPECT_EQ(TreemapOutlineRect(LayoutRect(4.7f, 10.2f, 20.6f, 5.9f)), QRect(QPoint(4, 10), QPoint(24, 15)));
}

}  // namespace
}  // namespace veltrum::mainwindow::treemap
