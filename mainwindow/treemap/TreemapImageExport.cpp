#include "mainwindow/treemap/TreemapImageExport.h"

#include <QBuffer>
#include <QImageWriter>

#include "localisation/MessageTranslation.h"
#include "mainwindow/export/core/ExportError.h"
#include "mainwindow/export/core/ExportFile.h"
#include "mainwindow/shared/WindowDesign.h"
#include "mainwindow/treemap/core/TreemapDrawing.h"

namespace veltrum::mainwindow {
namespace {

constexpr std::size_t kWriteBuffer = std::size_t{1} << 20;

}  // namespace

QString ExportTreemapImage(treemap::TTreemapTree& tree, const TTreemapImageRequest& request,
                           treemap::TTreemapColors& colors, const std::string& fileName) {
  if (QString error = treemap::CheckTreemapImageSize(request.Width, request.Height); !error.isEmpty()) return error;
  treemap::TTreemapRectPool pool;
  treemap::TTreemapDrawRequest draw;
  draw.Width = request.Width;
  draw.Height = request.Height;
  draw.ForFile = true;
  draw.Grey = request.Grey;
  draw.UseAllocated = request.UseAllocated;
  draw.Labels = treemap::LabelMetricsForPpi(kDesignedPixelsPerInch, request.ShowNames);
  draw.LabelFont = request.LabelFont;
  draw.Shading = request.Shading;
  for (treemap::PTreemapNode node = tree.FirstTopLevel(); node != nullptr; node = tree.NextSibling(node)) {
    draw.Targets.push_back({node, 0});
  }
  treemap::TTreemapDrawing drawing = treemap::DrawTreemapImage(draw, tree, pool, colors);
  treemap::FreeTreemapCache(tree, pool);
  if (!drawing.Error.isEmpty()) return drawing.Error;

  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(drawing.Bitmap)) return writer.errorString();
  drawing.Bitmap = QImage();  // the pixels go before the file is written
  try {
    platform::FileReplacement file(fileName, kWriteBuffer, platform::StreamTargets::WrittenInto);
    exports::WriteExport(file, std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
    exports::CommitExport(file);
  } catch (const std::exception& error) {
    return l10n::TranslateMessage(exports::ExportFailureMessage(error));
  }
  return {};
}

}  // namespace veltrum::mainwindow
