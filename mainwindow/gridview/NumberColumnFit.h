// Keeps a view's columns fitted to the texts its rows show and to its pane (ColumnFit.h
// decides the widths): each column of figures (numbers, dates) widens to its widest
// figure, taking the room columns wider than their texts leave, then the names', which
// keep a share of the pane and widen by as much as the deepest row shown is indented
// further than the shallowest.
//
// The names are measured too: short names keep only what they need, leaving the rest of
// their share to the figures.
//
// A fit starts from the user's widths (the view keeps them for the settings). When the
// rows' texts change (fresh results, another unit or language) the rows open are measured
// afresh, the first thousand in display order. From then on whatever brings other rows
// into the pane (opening a folder, a sort, a scroll, a second target opened) is measured
// once the pane has painted them, and the widths only grow until the texts change again:
// a figure is whole wherever the pane has room for it, and measuring costs the rows the
// pane shows, never a whole folder. UI thread only.
#pragma once

#include <QFont>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "treegrid/GridNode.h"

class QObject;

namespace veltrum::mainwindow {

class TTreeGridView;

class TNumberColumnFit {
 public:
  // The text a row shows in a column, in the format of the moment.
  using TCellText = std::function<QString(grid::PGridNode node, int column)>;
  struct TRows {
    std::function<QFont()> Font;       // the font the rows are drawn in
    std::function<TCellText()> Texts;  // the rows' texts as they are formatted now
    std::function<int()> NamesIcon;    // the room an icon takes before a name (empty: none)
  };

  TNumberColumnFit(TTreeGridView& view, TRows rows);
  ~TNumberColumnFit();
  TNumberColumnFit(const TNumberColumnFit&) = delete;
  TNumberColumnFit& operator=(const TNumberColumnFit&) = delete;

  // The rows show other texts (fresh results, another unit or language): they are
  // measured afresh and the columns fitted, from now on also as the pane changes.
  void Refit();
  // The view holds no rows to fit (its results are gone), until the next Refit.
  void Stop();
  // The width of the pane in which every figure shows whole and the names keep their
  // share, as of the last fit (PaneWidthNeeded); 0 before one.
  int PaneWidthNeeded() const { return paneNeeded_; }
  // The width of the pane in which every figure still shows whole, the names at their
  // title (PaneWidthLeast); 0 before a fit.
  int PaneWidthLeast() const { return paneLeast_; }
  // Called when PaneWidthNeeded or PaneWidthLeast changed.
  std::function<void()> OnPaneWidthNeeded;

 private:
  // Widens the contents to the rows' texts; whether any grew.
  bool Measure(const std::vector<grid::PGridNode>& rows);
  std::vector<grid::PGridNode> OpenRows() const;
  std::vector<grid::PGridNode> ShownRows();
  void Fit();
  int NamesLegible() const;
  // After the pane painted: the rows it showed are measured, and fitted where they need more.
  void FitShownRowsLater();

  TTreeGridView& view_;
  TRows rows_;
  bool fitting_ = false;
  bool shownRowsPending_ = false;
  std::vector<int> contents_;  // by column: the width its widest text measured needs
  // Where the names of the shallowest and the deepest row measured begin, and the width
  // the widest of them needs whole.
  int namesLeast_ = 0, namesMost_ = 0, namesWhole_ = 0;
  int paneNeeded_ = 0, paneLeast_ = 0;
  std::unique_ptr<QObject> paneEvents_;  // the view's pane events, which go with this
};

}  // namespace veltrum::mainwindow
