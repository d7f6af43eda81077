// Every "when this happens, then that" between the window's owners, in one list: what
// happens to the results shown (ShownResults.h), in the views (ResultViews.h) and on the
// map (TreemapPane.h), and who follows it, in the order they are told. The owners that
// change something announce it and never call those who follow.
#include "mainwindow/desktop/DesktopCommands.h"
#include "mainwindow/monitors/FolderMonitors.h"
#include "mainwindow/results/SavedPath.h"
#include "mainwindow/treemap/TreemapPane.h"
#include "mainwindow/views/ResultViews.h"
#include "mainwindow/window/MainWindow.h"
#include "mainwindow/window/WindowFit.h"
#include "platform/DebugLog.h"

namespace veltrum::mainwindow {

void TfrmVeltrumMain::FollowEachOther() {
  TResultsAnnouncements& results = results_.Announcements;
  // A scan is about to start: stop following the disk, note where the user is.
  results.AboutToChange.Follow([this](TViewPlaces&) { monitors_->Stop(); });
  results.AboutToChange.Follow([this](TViewPlaces& places) { views_->SavePlaces(places); });
  results.AboutToChange.Follow([this](TViewPlaces&) { views_->RestSearch(true); });
  results.AboutToChange.Follow([this](TViewPlaces& places) { treemap_->SavePlaces(places); });
  // Fresh results take the place of those shown: let go of every record.
  results.Replacing.Follow([this] { views_->Clear(); });
  results.Replacing.Follow([this] { treemap_->Reset(); });
  // Fresh results are shown.
  results.Changed.Follow([this](const TSavedPath&) { views_->LoadFreshResults(); });
  results.Changed.Follow([this](const TSavedPath&) {
    platform::DebugLog("ShowFreespace");
    UpdateDriveInfo();
  });
  results.Changed.Follow([this](const TSavedPath& zoom) { treemap_->ShowFreshResults(zoom); });
  results.Changed.Follow([this](const TSavedPath&) { monitors_->StartAfterPicture(treemap_->PicturePending()); });
  results.Changed.Follow([this](const TSavedPath&) { views_->ResultsLoaded(); });
  results.Changed.Follow([this](const TSavedPath&) { ShowCommandStates(); });
  // The results shown stay after a scan that replaced nothing.
  results.Kept.Follow([this] { UpdateDriveInfo(); });
  results.Kept.Follow([this] { monitors_->FollowAgain(); });
  // The scan is over: back to where the user was.
  results.Settled.Follow([this](const TViewPlaces& places, bool fresh) {
    views_->RestSearch(false);  // first: the keyboard may start in the search box
    views_->ReturnToPlaces(places);
    if (fresh) views_->StartKeyboardAtTheResults();
  });
  // Removals outside the program changed the totals.
  results.TotalsChanged.Follow([this] { views_->ShowNewTotals(); });
  results.TotalsChanged.Follow([this] { UpdateDriveInfo(); });
  results.TotalsChanged.Follow([this] { treemap_->RedrawAfterRemovals(); });

  TViewsAnnouncements& views = views_->Announcements();
  // The views show the file types' icons of the type table's cache.
  views_->SetFileTypeIcons(treemap_->TypeIconLookup());
  // A tree node made after the map was drawn gets the cells it was drawn in.
  views.NodeMade.Follow([this](grid::PGridNode node) { treemap_->KeepCellsOfNewChildren(node); });
  // The map comes back to the whole of the targets with the tree.
  views.ExpansionReset.Follow([this] { treemap_->ResetZoom(); });
  views.FolderSelectionChanged.Follow([this] { treemap_->ShowTreeSelection(); });
  views.ContextMenuAsked.Follow([this](TTreeGridView& view, QPoint point) {
    desktopCommands_->ShowShellContextMenu(&view, point, false);
  });

  TTreemapAnnouncements& map = treemap_->Announcements();
  // The monitors that waited for the new map start once it is on screen.
  map.PictureShown.Follow([this] { monitors_->PictureShown(); });
  map.ContextMenuAsked.Follow([this](QPoint point) { desktopCommands_->ShowMapContextMenu(point); });
  // The file-type pane makes room for its figures where the window has it, and the
  // designed pane for every column of the folder tree.
  map.FileTypesNeedWidth.Follow([this](int width, int least) { fit_->SidePane().FitToTypes(width, least); });
  views.FolderTreeNeedsWidth.Follow([this](int width) { fit_->SidePane().FitToTree(width); });
}

}  // namespace veltrum::mainwindow
