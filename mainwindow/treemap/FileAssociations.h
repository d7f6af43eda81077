// TFileAssociationDetails: the cache from extension to the desktop's type name and small
// and large icons, shared by the three views, the hints and the file-type export.
// Extensions are queued while painting and fetched together later (painting never asks
// the desktop); entries are removed only all at once, when the names change language.
// Entry i of the names and icons belongs to entry i of the extensions; an extension at
// or beyond their length is queued, not fetched yet.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrum::mainwindow {

// What the desktop knows of one extension (with its dot).
struct TFileTypeInfo {
  QString Description;  // at most 80 characters; empty when unknown
  QIcon Icon;           // null: our own file icon is used
};
// The source of type names and icons; tests replace it.
using TFileTypeSource = std::function<TFileTypeInfo(const QString& extension)>;
// The MIME database's comment and the icon theme's icon for files of an extension (exports::MimeTypeOfExtension).
TFileTypeInfo MimeFileTypeInfo(const QString& extension);

class TFileAssociationDetails {
 public:
  TFileAssociationDetails();

  // Queues an extension (A..Z upper-cased) unless it is blank or already listed.
  void AddExtension(const QString& extension);
  // Fetches every queued extension.
  void GetFileIconsAndDescriptions();
  // The position of an extension (any ASCII case), or -1.
  int IndexOf(const QString& extension) const;
  // Whether entry index has been fetched.
  bool Fetched(int index) const { return index >= 0 && index < static_cast<int>(FDescriptions.size()); }
  const QString& Description(int index) const { return FDescriptions[static_cast<std::size_t>(index)]; }
  const QIcon& SmallIcon(int index) const { return FImages[static_cast<std::size_t>(index)]; }
  const QIcon& LargeIcon(int index) const { return FImagesLarge[static_cast<std::size_t>(index)]; }
  // The small icon as a 16 x 16 picture, made once (the views paint it on every row).
  const QImage& SmallImage(int index) const { return FSmallImages[static_cast<std::size_t>(index)]; }
  int QueuedCount() const { return static_cast<int>(FExtensions.size() - FDescriptions.size()); }
  // Forgets every entry: the names are fetched again, as queued anew (the language changed).
  void Clear();

  TFileTypeSource Source;  // MimeFileTypeInfo unless replaced

 private:
  QStringList FExtensions;
  std::vector<QString> FDescriptions;
  std::vector<QIcon> FImages;
  std::vector<QIcon> FImagesLarge;
  std::vector<QImage> FSmallImages;
};

// An 8-bit (UTF-8) text cut to at most maxBytes without splitting a character.
std::string CutUtf8(std::string_view text, std::size_t maxBytes);

}  // namespace veltrum::mainwindow
