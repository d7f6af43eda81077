#include "mainwindow/gridview/NumberColumnFit.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <algorithm>
#include <limits>
#include <utility>

#include "mainwindow/gridview/ColumnFit.h"
#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/gridview/ViewHeader.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"

namespace veltrum::mainwindow {
namespace {

// Enough rows to meet every width a number takes; a list of all files is not walked whole.
constexpr std::size_t kMeasuredRows = 1000;

// The pane's events, handed on: resized or shown, and painted.
class TPaneEvents final : public QObject {
 public:
  TPaneEvents(std::function<void()> changed, std::function<void()> painted)
      : changed_(std::move(changed)), painted_(std::move(painted)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) changed_();
    if (event->type() == QEvent::Paint) painted_();
    return false;
  }

 private:
  std::function<void()> changed_, painted_;
};

// The column of names: the one the grid widens to fill the pane, else the tree's.
int NamesColumn(const TTreeGridView& view, bool& fillsPane) {
  const grid::TGTHeader& header = view.Header();
  const int autoSized = header.AutoSizeIndex();
  fillsPane = (header.Options() & grid::hoAutoResize) != 0 && autoSized >= 0 && autoSized < view.ColumnCount();
  return fillsPane ? autoSized : header.MainColumn();
}

bool IsShown(const TTreeGridView& view, int column) {
  return (view.Header().Columns()[column].Options() & grid::coVisible) != 0;
}

}  // namespace

TNumberColumnFit::TNumberColumnFit(TTreeGridView& view, TRows rows) : view_(view), rows_(std::move(rows)) {
  auto events = std::make_unique<TPaneEvents>(
      [this] {
        if (!fitting_) return;
        Measure(ShownRows());
        Fit();
      },
      [this] { FitShownRowsLater(); });
  view_.viewport()->installEventFilter(events.get());
  paneEvents_ = std::move(events);
}

TNumberColumnFit::~TNumberColumnFit() = default;

void TNumberColumnFit::Refit() {
  fitting_ = true;
  contents_.assign(static_cast<std::size_t>(view_.ColumnCount()), 0);
  namesLeast_ = std::numeric_limits<int>::max();
  namesMost_ = 0;
  namesWhole_ = 0;
  Measure(OpenRows());
  Measure(ShownRows());
  Fit();
}

void TNumberColumnFit::Stop() { fitting_ = false; }

// The rows open, top to bottom, as far as the measure goes.
std::vector<grid::PGridNode> TNumberColumnFit::OpenRows() const {
  std::vector<grid::PGridNode> rows;
  for (grid::PGridNode node = view_.GetFirstVisibleNoInit(); node && rows.size() < kMeasuredRows;
       node = view_.GetNextVisibleNoInit(node))
    rows.push_back(node);
  return rows;
}

// The rows the pane shows now.
std::vector<grid::PGridNode> TNumberColumnFit::ShownRows() {
  std::vector<grid::PGridNode> rows;
  int nodeTop = 0;
  grid::PGridNode node = view_.GetNodeAt(0, 0, true, nodeTop);
  for (int bottom = nodeTop; node && bottom < view_.viewport()->height(); node = view_.GetNextVisibleNoInit(node)) {
    rows.push_back(node);
    bottom += static_cast<int>(node->NodeHeight);
  }
  return rows;
}

bool TNumberColumnFit::Measure(const std::vector<grid::PGridNode>& rows) {
  if (rows.empty() || contents_.size() != static_cast<std::size_t>(view_.ColumnCount())) return false;
  const QFont font = rows_.Font();
  const TCellText text = rows_.Texts();
  bool fillsPane = false;
  const int names = NamesColumn(view_, fillsPane);
  const int icon = rows_.NamesIcon ? rows_.NamesIcon() : 0;
  bool grew = false;
  for (const grid::PGridNode row : rows) {
    for (int column = 0; column < view_.ColumnCount(); ++column) {
      const QString shown = text(row, column);
      if (column == names) {
        grid::TGTOffsets offsets{};
        view_.GetOffsets(row, offsets, grid::ofsLabel, column);
        const int indent = offsets[grid::ofsLabel];
        const int whole = shown.isEmpty() ? 0 : indent + icon + ColumnWidthFor(view_, font, shown);
        grew |= indent > namesMost_ || whole > namesWhole_;
        namesMost_ = std::max(namesMost_, indent);
        namesLeast_ = std::min(namesLeast_, indent);
        namesWhole_ = std::max(namesWhole_, whole);
        continue;
      }
      if (shown.isEmpty()) continue;
      int& widest = contents_[static_cast<std::size_t>(column)];
      const int needed = ColumnWidthFor(view_, font, shown);
      grew |= needed > widest;
      widest = std::max(widest, needed);
    }
  }
  return grew;
}

// Where the shallowest name shown still shows its first letters: its indentation, its
// icon and three letters with the mark of an elided text.
int TNumberColumnFit::NamesLegible() const {
  if (namesWhole_ == 0) return 0;
  const int icon = rows_.NamesIcon ? rows_.NamesIcon() : 0;
  return namesLeast_ + icon + ColumnWidthFor(view_, rows_.Font(), QStringLiteral(u"nnn\u2026"));
}

void TNumberColumnFit::Fit() {
  bool namesFillPane = false;
  const int names = NamesColumn(view_, namesFillPane);
  // A hidden view has no width of its own yet: its numbers widen, and it fits again as
  // it is shown.
  const int pane = view_.isVisible() ? view_.viewport()->width() : 0;
  // The columns left to right, as the view shows them.
  std::vector<TViewColumn> ordered = view_.DesignedColumns();
  std::stable_sort(ordered.begin(), ordered.end(), [this](const TViewColumn& a, const TViewColumn& b) {
    return view_.ColumnPosition(a.Id) < view_.ColumnPosition(b.Id);
  });
  std::vector<TColumnRoom> columns;
  int namesPlace = -1;
  for (const TViewColumn& column : ordered) {
    const int id = column.Id;
    // Each fit starts from the user's widths: numbers that got shorter (another unit)
    // give the room back.
    const int user = IsShown(view_, id) ? view_.UserColumnWidth(id) : 0;
    if (id == names) {
      namesPlace = static_cast<int>(columns.size());
      // The grid widens names that fill the pane to whatever the others leave.
      const int deeper = std::max(0, namesMost_ - namesLeast_);
      columns.push_back({namesFillPane ? 0 : user, deeper, TitleWidthFor(view_, id), false, namesWhole_,
                         user != column.Width, deeper > view_.Indent(), NamesLegible()});
    } else if (user == 0 || column.Sizing == TColumnSizing::Fixed) {
      columns.push_back({user, user, user, false});
    } else {
      columns.push_back({user, contents_[static_cast<std::size_t>(id)], TitleWidthFor(view_, id),
                         column.Holds == TColumnContent::Figures});
    }
  }
  const std::vector<int> widths = FitColumnWidths(columns, {pane, namesPlace, namesFillPane});
  for (std::size_t place = 0; place < ordered.size(); ++place) {
    const int id = ordered[place].Id;
    if (IsShown(view_, id) && !(id == names && namesFillPane)) view_.SetFittedColumnWidth(id, widths[place]);
  }
  const int needed = mainwindow::PaneWidthNeeded(columns, namesPlace);
  const int least = mainwindow::PaneWidthLeast(columns, namesPlace);
  if (needed == paneNeeded_ && least == paneLeast_) return;
  paneNeeded_ = needed;
  paneLeast_ = least;
  if (OnPaneWidthNeeded) OnPaneWidthNeeded();
}

// Measured after the paint, once however many paints come before: fitting inside one
// would lay the columns out again while they are drawn.
void TNumberColumnFit::FitShownRowsLater() {
  if (!fitting_ || shownRowsPending_) return;
  shownRowsPending_ = true;
  QMetaObject::invokeMethod(
      paneEvents_.get(),
      [this] {
        shownRowsPending_ = false;
        if (fitting_ && Measure(ShownRows())) Fit();
      },
      Qt::QueuedConnection);
}

}  // namespace veltrum::mainwindow
