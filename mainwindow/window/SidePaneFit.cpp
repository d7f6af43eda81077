#include "mainwindow/window/SidePaneFit.h"

#include <QSplitter>
#include <QStyle>
#include <QWidget>

#include <algorithm>

#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/shared/MainWindowControls.h"
#include "mainwindow/shared/MainWindowRules.h"
#include "mainwindow/views/FolderTreeColumns.h"
#include "platform/toolkit/StoredControls.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"

namespace veltrum::mainwindow {
namespace {

// Room for a vertical scroll bar beside a view's rows, which a longer list shows.
int ScrollBarRoom(const QWidget& view) { return view.style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

}  // namespace

TSidePaneFit::TSidePaneFit(QWidget& window, TTreePageControls& treePage) : window_(window), treePage_(treePage) {
  QObject::connect(treePage_.spExt, &QSplitter::splitterMoved, &window_, [this] { KeepDraggedWidth(); });
}

void TSidePaneFit::Fit() {
  const QList<int> sizes = treePage_.spExt->sizes();
  if (sizes.size() != 2 || !treePage_.panExt->isVisibleTo(&window_)) return;
  const int total = sizes[0] + sizes[1];
  if (total <= 0) return;
  constexpr int kPaneMinimum = 120;
  const int pane = SidePaneWidth(total, Wanted(total), TreeKeeps(), kPaneMinimum);
  // The width given is the one kept in the settings, not one the figures or the tree made.
  static_cast<toolkit::TVlPanel*>(treePage_.panExt)->SetKeptWidth(pane != given_ ? given_ : 0);
  if (pane != sizes[1]) treePage_.spExt->setSizes({total - pane, pane});
}

void TSidePaneFit::FitTo(int width) {
  // A stored width other than the designed one is one the user gave the pane.
  if (width != given_) {
    if (width == kDesignedSidePaneWidth) {
      given_ = width;
      givenByUser_ = false;
      narrowedByUser_ = false;
    } else {
      TakeUsersWidth(width);
    }
  }
  Fit();
}

void TSidePaneFit::FitToTypes(int rowsWidth, int rowsLeast) {
  typeRowsNeed_ = rowsWidth;
  typeRowsLeast_ = rowsLeast;
  JudgeUsersWidth();
  FitLater();
}

void TSidePaneFit::FitToTree(int rowsWidth) {
  treeRowsNeed_ = rowsWidth;
  FitLater();
}

// The pane at the width it was given, widened to its figures unless the user narrowed
// it below them. At the designed width it gives way for every column of the tree, but
// not below its figures: the tree scrolls sideways, where the table would show marks.
// Its type names give way below their share, down to their title, only where that brings
// every column of the tree into view.
int TSidePaneFit::Wanted(int total) const {
  if (narrowedByUser_.value_or(false)) return given_;
  const int needed = TypesNeed();
  const int wanted = std::max(given_, needed);
  if (givenByUser_ || needed <= 0 || TreeNeeds() <= 0) return wanted;
  const int treeLeaves = total - TreeNeeds();
  if (treeLeaves >= needed) return std::min(wanted, treeLeaves);
  return treeLeaves >= TypesLeast() ? treeLeaves : needed;
}

// The names and % of Parent and Size, as far right as the user placed them. The names
// count at the user's width: that the tree's fit narrowed them for a narrow pane is no
// reason to narrow the pane further.
int TSidePaneFit::TreeKeeps() const {
  const TTreeGridView& tree = *treePage_.vst;
  const int namesGiven = tree.UserColumnWidth(tree_column::Name) - tree.ColumnWidth(tree_column::Name);
  int numbersRight = 0;
  for (const int column : {tree_column::Percent, tree_column::Size}) {
    int left = 0, right = 0;
    tree.Header().Columns()[column].GetUnscrolledBounds(left, right);
    if (tree.ColumnPosition(column) > tree.ColumnPosition(tree_column::Name)) right += namesGiven;
    numbersRight = std::max(numbersRight, right);
  }
  return numbersRight + 2 * tree.frameWidth() + ScrollBarRoom(tree);
}

// The table's rows with its frame and the panel's margins around them.
int TSidePaneFit::TypesNeed() const { return TypesAround(typeRowsNeed_); }
int TSidePaneFit::TypesLeast() const { return TypesAround(std::min(typeRowsLeast_, typeRowsNeed_)); }

int TSidePaneFit::TypesAround(int rowsWidth) const {
  if (rowsWidth <= 0) return 0;
  const QWidget& table = *treePage_.vstExt;
  return rowsWidth + treePage_.panExt->width() - table.width() + 2 * treePage_.vstExt->frameWidth() +
         ScrollBarRoom(table);
}

// The tree lies in the splitter itself.
int TSidePaneFit::TreeNeeds() const {
  if (treeRowsNeed_ <= 0) return 0;
  const TTreeGridView& tree = *treePage_.vst;
  return treeRowsNeed_ + 2 * tree.frameWidth() + ScrollBarRoom(tree);
}

void TSidePaneFit::KeepDraggedWidth() {
  const QList<int> sizes = treePage_.spExt->sizes();
  if (sizes.size() != 2 || sizes[1] <= 0) return;
  TakeUsersWidth(sizes[1]);
  static_cast<toolkit::TVlPanel*>(treePage_.panExt)->SetKeptWidth(0);
}

void TSidePaneFit::TakeUsersWidth(int width) {
  given_ = width;
  givenByUser_ = true;
  narrowedByUser_.reset();
  JudgeUsersWidth();
}

// The user's width is held against the first figures known once it was given: those on
// screen as the user dragged the edge, or after a restart the first the scan shows.
void TSidePaneFit::JudgeUsersWidth() {
  if (givenByUser_ && !narrowedByUser_ && TypesNeed() > 0) narrowedByUser_ = given_ < TypesNeed();
}

// The views tell what they need as their panes take a size, inside the splitter's own
// layout of them: moving the panes then would leave the splitter's handle where that
// layout puts it, away from the edge it belongs to.
void TSidePaneFit::FitLater() {
  if (fitPending_) return;
  fitPending_ = true;
  QMetaObject::invokeMethod(
      &window_,
      [this] {
        fitPending_ = false;
        Fit();
      },
      Qt::QueuedConnection);
}

}  // namespace veltrum::mainwindow
