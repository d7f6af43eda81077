#include "mainwindow/StoredViewOptions.h"

#include <QAction>
#include <QComboBox>
#include <QTabWidget>
#include <QWidget>

#include <limits>

#include "mainwindow/MainWindowControls.h"
#include "mainwindow/MainWindowRules.h"
#include "mainwindow/ViewOptions.h"
#include "mainwindow/WindowSettings.h"
#include "mainwindow/formatting/SizeFormat.h"
#include "mainwindow/treemap/TreemapColors.h"

namespace veltrum::mainwindow {

void RestoreViewOptions(TMainWindowControls& c, TWindowSettings& store, const std::vector<int>& maxFilesLimits,
                        TViewOptions& options) {
  // A limit that is there but not a number reads as 0 ("ALL").
  constexpr int kUnread = std::numeric_limits<int>::min();
  int maxFiles = store.ReadInteger(u"maxfiles", kUnread);
  if (maxFiles == kUnread) maxFiles = store.ValueExists(u"maxfiles") ? 0 : 1000;
  std::vector<TMaxFilesItem> items;
  for (int i = 0; i < c.cbMaxFiles->count(); ++i)
    items.push_back({c.cbMaxFiles->itemText(i), maxFilesLimits[static_cast<std::size_t>(i)]});
  c.cbMaxFiles->setCurrentIndex(MaxFilesIndexFor(maxFiles, items));
  const int page = store.ReadInteger(u"pageindex", 0);
  if (page >= 0 && page < c.pageTabs->count()) c.pageTabs->setCurrentIndex(page);
  c.actShowTreemap->setChecked(store.ReadBoolean(u"showtreemap", true));
  c.panTreemap->setVisible(c.actShowTreemap->isChecked());
  c.actShowFileTypes->setChecked(store.ReadBoolean(u"showfiletypes", true));
  c.panExt->setVisible(c.actShowFileTypes->isChecked());
  const treemap::TTM_PALLETE defaults = treemap::DefaultTreemapPalette();
  for (int i = 0; i < treemap::kTreemapPaletteSize; ++i) {
    const auto entry = static_cast<std::size_t>(i);
    options.TreemapColors.tm_pallete[entry] =
        store.ReadInteger(treemap::TreemapColorKey(i).toStdU16String(), defaults[entry]);
  }
  // Lists 1..12 from the settings; list 13 is always empty.
  for (int n = 1; n < treemap::kTreemapPaletteSize; ++n) {
    options.TreemapColors.tm_fileextensions[static_cast<std::size_t>(n - 1)] = store.ReadString(
        treemap::TreemapExtensionListKey(n).toStdU16String(), treemap::DefaultTreemapExtensionList(n));
  }
  options.TreemapColors.tm_fileextensions[treemap::kTreemapPaletteSize - 1].clear();
  options.TreemapColors.bColorBySize = store.ReadBoolean(u"treemapcolorbysize", true);
  options.TreemapColors.LoadFixedExtColors();
  options.TreeHorizontalLines = store.ReadInteger(u"showhorizontallines", 0);
  options.TreeAltRowColors = store.ReadInteger(u"altrowcolors", 0);
  options.TreeDecimals = formatting::TreeDecimalsFromSetting(store.ReadInteger(u"decimalplaces", 1));
}

}  // namespace veltrum::mainwindow
