// Printing a tree: the whole tree image (every row, not just the visible part),
// optionally under its header, rendered once and scaled so that text keeps its size
// on the printer, then cut into as many pages as it needs.
#include "treegrid/BaseGridTree.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <cmath>

namespace veltrum::grid {

namespace {

QFont Antialiased(QFont font) {
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

}  // namespace

void TBaseGridTree::Print(QPagedPaintDevice* Printer, bool PrintHeader) {
  if (!Printer) return;
  BeginUpdate();
  struct TRestore {
    TBaseGridTree* tree;
    QFont font;
    ~TRestore() {
      tree->setFont(font);
      tree->EndUpdate();
    }
  } restore{this, font()};
  setFont(Antialiased(font()));

  const QRect treeRect = GetTreeRect();
  const bool withHeader = PrintHeader && (FHeader->Options() & hoVisible);
  const int headerHeight = withHeader ? FHeader->Height() : 0;
  QImage image(std::max(1, treeRect.width()), std::max(1, treeRect.height() + headerHeight),
               QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  const TColor savedColor = FColor;
  FColor = 0xFFFFFF;  // rows print on white
  {
    QPainter painter(&image);
    if (withHeader) {
      const QFont headerFont = FHeader->Font();
      FHeader->SetPaintFont(Antialiased(headerFont));
      FHeader->Columns().PaintHeader(painter, QRect(0, 0, image.width(), headerHeight), QPoint(0, 0), 0);
      FHeader->SetPaintFont(headerFont);
    }
    PaintTree(painter, QRect(0, 0, treeRect.width(), treeRect.height()), QPoint(0, headerHeight), poGridLines);
  }
  FColor = savedColor;

  QPainter printer;
  if (!printer.begin(Printer)) return;
  printer.setFont(QFont(font(), Printer));
  const double screenHeight = QFontMetricsF(font()).boundingRect(QStringLiteral("Tj")).height();
  const double printerHeight = QFontMetricsF(printer.font(), Printer).boundingRect(QStringLiteral("Tj")).height();
  const double scale = screenHeight > 0 && printerHeight > 0 ? printerHeight / screenHeight : 1.0;
  const int pageWidth = Printer->width();
  const int pageHeight = Printer->height();
  const int pageH = std::max(1, static_cast<int>(std::lround(pageHeight / scale)));
  const int pageW = std::max(1, static_cast<int>(std::lround(pageWidth / scale)));
  const int rows = image.height() / pageH;
  const int cols = image.width() / pageW;
  for (int i = 0; i <= rows; ++i) {
    for (int j = 0; j <= cols; ++j) {
      QImage page(pageW, pageH, QImage::Format_ARGB32_Premultiplied);
      page.fill(Qt::white);
      {
        QPainter pagePainter(&page);
        pagePainter.drawImage(QPoint(0, 0), image, QRect(pageW * j, pageH * i, pageW, pageH));
      }
      printer.drawImage(QRect(0, 0, pageWidth, pageHeight - 1), page);
      if (j < cols || i < rows) Printer->newPage();
    }
  }
  printer.end();
}

}  // namespace veltrum::grid
