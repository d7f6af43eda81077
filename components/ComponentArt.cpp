#include "components/ComponentArt.h"

#include <QImageReader>
#include <utility>

#include "components/PngIconList.h"

namespace veltrum::components {

QImage ArtImage(const QString& name) {
  QImageReader reader(QStringLiteral(":/veltrum/") + name + QStringLiteral(".png"));
  return reader.read().convertToFormat(QImage::Format_ARGB32);
}

namespace {

void Fill(TPngIconList& list, std::initializer_list<std::pair<const char*, const char*>> entries) {
  list.BeginUpdate();
  for (const auto& [file, name] : entries) {
    const int index = list.AddPng(ArtImage(QString::fromLatin1(file)), toolkit::clWindow);
    if (TPngIconItem* item = list.PngImages().Items(index); item && name) item->SetName(QString::fromLatin1(name));
  }
  list.EndUpdate();
}

}  // namespace

void FillSmallImages(TPngIconList& list) { Fill(list, {{"folder", nullptr}, {"files", nullptr}, {"drive", nullptr}}); }

void FillLargeImages(TPngIconList& list) {
  Fill(list, {{"folder-large", "folder icon large"},
              {"folder-system-large", "folder icon system large"},
              {"folder-large-disabled", "folder icon large_disabled"},
              {"folder-system-large-disabled", "folder icon system large_disabled"},
              {"hard-drive-large", "hard drive large"}});
}

}  // namespace veltrum::components
