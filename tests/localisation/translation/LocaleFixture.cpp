#include "LocaleFixture.h"

#include <QFile>

#include <filesystem>
#include <memory>

#include "../support/MoFixtures.h"

namespace veltrum::l10n::test {
namespace {

const char* kThreeForms =
    "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);";

void Build(const std::string& root, const std::string& code, const std::vector<PoEntry>& entries,
           const char* charset = "UTF-8", const char* plural = "nplurals=2; plural=(n != 1);") {
  BuildCatalogue(root + "/locale/" + code + "/LC_MESSAGES/default.mo", PoText(entries, charset, plural));
}

std::string MakeLocale() {
  static TempFolder folder;
  const std::string& root = folder.Path();
  Build(root, "de",
        {{"Cancel", {"Abbrechen"}},
         {"Apply", {"Übernehmen"}},  // Qt's own catalogue says "Anwenden"
         {"Folder", {"Name"}},       // the tree's column; Qt's catalogue calls a folder "Verzeichnis"
         {"Scan", {"Durchsuchen"}},
         {"label", {"Etikett"}},
         {"Line one\nLine two", {"Zeile eins\nZeile zwei"}},
         {"%d file", {"%d Datei", "%d Dateien"}, "%d files"},
         {"Open", {"Öffnen (Menü)"}, {}, "Menu"},
         {"Open", {"Öffnen"}},
         // Messages: a count, a path, a part of its own.
         {"%1 record is damaged", {"%1 Datensatz ist beschädigt", "%1 Datensätze sind beschädigt"},
          "%1 records are damaged"},
         {"the path %1 is not absolute", {"der Pfad %1 ist nicht absolut"}},
         {"line %1 was left out: %2", {"Zeile %1 wurde ausgelassen: %2"}},
         {"%2 and %1 more", {"%2 und %1 weitere", "%2 und %1 weitere"}, "%2 and %1 more"}});
  Build(root, "fr", {{"Cancel", {"Annuler"}}, {"Scan", {"Analyser"}}, {"Open", {"Ouvrir"}}});
  Build(root, "pl",
        {{"%d file", {"%d plik", "%d pliki", "%d plików"}, "%d files"},
         {"%1 record is damaged", {"%1 rekord uszkodzony", "%1 rekordy uszkodzone", "%1 rekordów uszkodzonych"},
          "%1 records are damaged"}},
        "UTF-8", kThreeForms);
  Build(root, "pt", {{"Cancel", {"Cancelar"}}});
  Build(root, "cs", {{"%d file", {"%d soubor", "%d souborů"}, "%d files"}});
  Build(root, "nl_NL", {{"Cancel", {"Annuleren"}}});
  Build(root, "xl", {{"Cancel", {"Cancel-xl"}}}, "ISO-8859-1");
  std::filesystem::create_directories(root + "/locale/it/LC_MESSAGES");
  WriteFile(root + "/locale/README", "not a language");
  return root;
}

}  // namespace

const std::string& LocaleRoot() {
  static const std::string root = MakeLocale();
  return root;
}

QString LocaleFolder() {
  return QFile::decodeName(QByteArray::fromStdString(LocaleRoot() + "/locale"));
}

QApplication& Application() {
  static int argc = 1;
  static char name[] = "localisation_translation_tests";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<QApplication> app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
  }();
  return *app;
}

}  // namespace veltrum::l10n::test
