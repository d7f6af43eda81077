// The type names the shared MIME database carries in English only (shared-mime-info 2.2,
// as Debian 12 ships it, has no German for these), so that a window in another language
// does not show them in English among translated ones: the program's catalogue
// translates them. A name the database does translate is shown as it gives it.
#include <QString>

#include <string>

#include "localisation/TextCatalog.h"
#include "mainwindow/export/core/FileTypesCsvExport.h"

namespace veltrum::mainwindow::exports {
namespace {

using l10n::TranslatedLater;

constexpr const char* kEnglishOnlyTypeNames[] = {
    TranslatedLater("3MF document"),
    TranslatedLater("AVIF image"),
    TranslatedLater("Apple Numbers spreadsheet"),
    TranslatedLater("Apple Pages document"),
    TranslatedLater("Apple Wallet pass"),
    TranslatedLater("BCPIO archive"),
    TranslatedLater("Bink Video"),
    TranslatedLater("Canon CR3 raw image"),
    TranslatedLater("Crystal source code"),
    TranslatedLater("DSDIFF audio"),
    TranslatedLater("DSF audio"),
    TranslatedLater("DTS-HD audio"),
    TranslatedLater("Dart source code"),
    TranslatedLater("Electron Archive (ASAR)"),
    TranslatedLater("Elixir source code"),
    TranslatedLater("G-code Extended file"),
    TranslatedLater("GDScript script"),
    TranslatedLater("Godot Engine project"),
    TranslatedLater("Godot Engine resource"),
    TranslatedLater("Godot Engine scene"),
    TranslatedLater("Godot Engine shader"),
    TranslatedLater("Gradle script"),
    TranslatedLater("JPEG XL image"),
    TranslatedLater("JSON schema"),
    TranslatedLater("MPlayer2 subtitles"),
    TranslatedLater("Manual page"),
    TranslatedLater("Manual page (compressed)"),
    TranslatedLater("Media playlist"),
    TranslatedLater("Mobile XMF audio"),
    TranslatedLater("Nikon NRW raw image"),
    TranslatedLater("OBJ 3D model"),
    TranslatedLater("OBJ 3D model material library"),
    TranslatedLater("OVF disk image"),
    TranslatedLater("Objective-C++ source code"),
    TranslatedLater("OpenZIM file"),
    TranslatedLater("Org-mode file"),
    TranslatedLater("QEMU QED disk image"),
    TranslatedLater("SPARQL query"),
    TranslatedLater("SPARQL query results"),
    TranslatedLater("Smacker Video"),
    TranslatedLater("TOML document"),
    TranslatedLater("VDI disk image"),
    TranslatedLater("VHD disk image"),
    TranslatedLater("VHDX disk image"),
    TranslatedLater("VMDK disk image"),
    TranslatedLater("Video playlist"),
    TranslatedLater("comic book archive (7z container)"),
    TranslatedLater("comic book archive (rar container)"),
    TranslatedLater("comic book archive (tar container)"),
    TranslatedLater("comic book archive (zip container)"),
    TranslatedLater("desktop entry"),
    TranslatedLater("glTF model"),
};

}  // namespace

QString TypeNameInLanguage(const QString& comment) {
  const std::string text = comment.toStdString();
  for (const char* english : kEnglishOnlyTypeNames) {
    if (text == english) return l10n::Translate(comment);
  }
  return comment;
}

}  // namespace veltrum::mainwindow::exports
