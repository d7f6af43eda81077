#include "mainwindow/window/ColumnLayout.h"

#include <QLabel>

#include <string>
#include <vector>

#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/gridview/ViewHeader.h"
#include "mainwindow/shared/MainWindowControls.h"
#include "mainwindow/shared/WindowSettings.h"

namespace veltrum::mainwindow {
namespace {

std::u16string Key(const char* prefix, int index, const char* suffix) {
  return QStringLiteral("%1%2%3").arg(QLatin1String(prefix)).arg(index).arg(QLatin1String(suffix)).toStdU16String();
}

struct GridPrefix {
  TTreeGridView* TMainWindowControls::*grid;
  const char* prefix;
};
constexpr GridPrefix kGrids[] = {{&TMainWindowControls::vst, "col"},
                                 {&TMainWindowControls::vstFiles, "filescol"},
                                 {&TMainWindowControls::vstExt, "extcol"}};

}  // namespace

// The designed widths were made for another font and language: in the views' font a
// title widens a column too narrow for it.
void FitColumnsToWords(TMainWindowControls& controls) {
  const QFont font = controls.lblFontSize->font();
  for (const GridPrefix& entry : kGrids) FitColumnTitles(*(controls.*entry.grid), font);
}

// Stored widths and places win over the fitted ones; a column without a stored place (or
// with one out of range) stays where it is. A fixed column (the swatch) always gets its
// designed width.
void RestoreColumnLayout(TMainWindowControls& controls, TWindowSettings& settings) {
  FitColumnsToWords(controls);
  for (const GridPrefix& entry : kGrids) {
    TTreeGridView* grid = controls.*entry.grid;
    std::vector<int> places;
    for (int i = 0; i < grid->ColumnCount(); ++i) {
      grid->SetColumnWidth(i, settings.ReadInteger(Key(entry.prefix, i, "width"), grid->ColumnWidth(i)));
      const int place = settings.ReadInteger(Key(entry.prefix, i, "pos"), -1);
      places.push_back(place < grid->ColumnCount() ? place : -1);
    }
    MoveColumns(*grid, places);
    for (const TViewColumn& column : grid->DesignedColumns()) {
      if (column.Sizing == TColumnSizing::Fixed)
        grid->SetColumnWidth(column.Id, column.Width);
    }
  }
}

void SaveColumnLayout(const TMainWindowControls& controls, TWindowSettings& settings) {
  for (const GridPrefix& entry : kGrids) {
    const TTreeGridView* grid = controls.*entry.grid;
    for (int i = 0; i < grid->ColumnCount(); ++i) {
      // The user's widths, not those fitted to the numbers of the moment.
      settings.WriteInteger(Key(entry.prefix, i, "width"), grid->UserColumnWidth(i));
      settings.WriteInteger(Key(entry.prefix, i, "pos"), grid->ColumnPosition(i));
    }
  }
}

}  // namespace veltrum::mainwindow
