#include "mainwindow/treemap/FileAssociations.h"

#include <QMimeType>
#include <QPixmap>

#include "components/ComponentArt.h"
#include "mainwindow/export/core/FileTypesCsvExport.h"
#include "platform/pure/AsciiText.h"

namespace veltrum::mainwindow {
namespace {

constexpr int kMaxDescription = 80;

// Our own icon, for types the icon theme has none for (and offscreen, where no theme is
// loaded).
const QIcon& OwnFileIcon() {
  static const QIcon icon(QPixmap::fromImage(components::ArtImage(QStringLiteral("files"))));
  return icon;
}

}  // namespace

TFileTypeInfo MimeFileTypeInfo(const QString& extension) {
  const QMimeType type = exports::MimeTypeOfExtension(extension.toStdU16String());
  TFileTypeInfo info;
  if (!type.isValid() || type.isDefault()) return info;
  info.Description = exports::TypeNameInLanguage(type.comment()).left(kMaxDescription);
  info.Icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
  return info;
}

TFileAssociationDetails::TFileAssociationDetails() : Source(MimeFileTypeInfo) {}

void TFileAssociationDetails::AddExtension(const QString& extension) {
  const QString upper = QString::fromStdU16String(platform::UpperAscii(extension.toStdU16String()));
  if (upper.trimmed().isEmpty() || IndexOf(upper) >= 0) return;
  FExtensions.append(upper);
}

int TFileAssociationDetails::IndexOf(const QString& extension) const {
  // Types compare by ASCII case, as the file-type table groups them.
  const QString upper = QString::fromStdU16String(platform::UpperAscii(extension.toStdU16String()));
  for (qsizetype i = 0; i < FExtensions.size(); ++i) {
    if (FExtensions[i] == upper) return static_cast<int>(i);
  }
  return -1;
}

void TFileAssociationDetails::GetFileIconsAndDescriptions() {
  for (auto i = static_cast<qsizetype>(FDescriptions.size()); i < FExtensions.size(); ++i) {
    TFileTypeInfo info = Source ? Source(FExtensions[i]) : TFileTypeInfo{};
    FDescriptions.push_back(info.Description.left(kMaxDescription));
    const QIcon& icon = info.Icon.isNull() ? OwnFileIcon() : info.Icon;
    FImages.push_back(icon);
    FImagesLarge.push_back(icon);
    FSmallImages.push_back(icon.pixmap(QSize(16, 16)).toImage());
  }
}

void TFileAssociationDetails::Clear() {
  FExtensions.clear();
  FDescriptions.clear();
  FImages.clear();
  FImagesLarge.clear();
  FSmallImages.clear();
}

std::string CutUtf8(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  std::size_t end = maxBytes;
  // Step back over continuation bytes to the start of the character that would be split.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

}  // namespace veltrum::mainwindow
