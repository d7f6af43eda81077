// Pure rules of the main window: pixel scaling, the max-files list, the settings'
// value ranges, caption texts and the dialog filters. No window needed.
#pragma once

#include <QLocale>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace veltrum::mainwindow {

// a * b / c taken to the nearest integer (the window's pixel-density scaling).
int MulDiv(int a, int b, int c);

// The max-files items as designed and their limits: "ALL" is 0.
inline const QStringList kMaxFilesItems{QStringLiteral("ALL"), QStringLiteral("100"), QStringLiteral("1000"),
                                        QStringLiteral("10000"), QStringLiteral("100000")};
struct TMaxFilesItem {
  QString Text;
  int Limit = 0;
};
// "ALL" keeps its text; the others become their number with grouped thousands.
std::vector<TMaxFilesItem> MaxFilesItems(const QLocale& locale);
// The item a stored limit selects: its own, else the 1000 item.
int MaxFilesIndexFor(int limit, const std::vector<TMaxFilesItem>& items);

// The tree font's pixel height for a point height at a pixel density.
int TreeFontPixels(int fontHeight, int ppi);

// The views draw their icons from the large set, stretched to the row, on a screen
// denser than the designed 96 pixels per inch (Qt tells that by a device pixel ratio
// above 1, or a logical density above 96) and in rows taller than 21 pixels: there the
// 16-pixel pictures would be blown up and blurred.
bool UsesLargeViewIcons(double devicePixelRatio, int logicalDpi, int rowHeight);

// A window's frame on a screen's available area: never larger than the area, and moved
// into it. A stored size from a damaged settings file must not open a window the user
// cannot reach.
QRect FitFrameToScreen(const QRect& frame, const QRect& available);

// The three panel widths of the file list's status bar.
std::array<int, 3> FilesStatusWidths(int windowWidth, int ppi);

// The top panel in a window narrower than designed. The program panel may be at most
// so wide: its designed width in a window of the designed width or wider; a narrower
// window takes its width from this panel first (down to the panel's own minimum, which
// its layout keeps).
int BrandPanelWidth(int windowWidth);
// The target list keeps its designed width as long as the window has room for it
// beside the rest of the panel at their narrowest; below, it may narrow too (0: to its
// own minimum). A long target shown elsewhere in the panel never narrows it.
int TargetListMinimumWidth(int windowWidth);

// The file-type pane beside the folder tree, of `total` pixels for both: the width the
// pane was given, unless that leaves the tree less than `treeNeeds` (its name and first
// number columns); then the pane gives way, down to `paneMinimum`.
int SidePaneWidth(int total, int given, int treeNeeds, int paneMinimum);

// "Language... (de Deutsch)": the word, the code and the language's own name, trimmed.
QString LanguageCaption(const QString& word, const QString& code, const QString& name);

// The TB caption when the catalogue has no TB entry: the GB caption with "GB" made
// "TB" (only when the GB caption holds "GB").
QString DisplayTbCaption(const QString& tbTranslated, const QString& tbSource, const QString& gbCaption);

// A file-dialog filter for MFT dumps in Qt's syntax.
QString MftDialogFilter(const QString& dumpFilesName, const QString& allFilesName);
// The filter of the dialog that opens a dump or an NTFS image to scan (which of the two
// a file is, its first bytes tell, not its name).
QString DumpOrImageDialogFilter(const QString& dumpsAndImagesName, const QString& allFilesName);

}  // namespace veltrum::mainwindow
