// The window on a real X server as a person meets it: the veltrum executable on its own
// Xvfb with openbox, driven through the X server, with a fresh settings file. Every case
// is a few steps; after each step the invariants hold:
//   at rest     the window's frame stays put for 2 s, lies within the screen's available
//               geometry, and the program uses no processor time meanwhile;
//   screen      what the X server shows equals a fresh render of the same widgets (a
//               region that was changed but never repainted fails);
//   no clipping no cell text of the views is cut instead of elided.
// A case may expect more of a step: the expectation is asked again until it holds or its
// deadline passes, since the program takes in what a step did at its own pace. To add a
// case: a row in Cases() with its arguments (and settings), and its steps: what a person
// does and what the window must show then.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <sys/mount.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "RealScreenCase.h"
#include "ScreenChecks.h"
#include "ScreenSession.h"
#include "tests/scan/ntfs/image/NtfsImageWriter.h"

namespace {

using namespace veltrum::testing;


// ---- What a person does --------------------------------------------------------------

QPoint Centre(const QRect& rect) { return rect.center(); }

void ClickWidget(TScreenSession& s, const QString& name, int button = 1) {
  // A widget of a window that is still opening shows up once it is mapped.
  s.WaitFor([&] { return !s.WidgetRect(name).isNull(); });
  const QRect rect = s.WidgetRect(name);
  ASSERT_FALSE(rect.isNull()) << "no widget " << name.toStdString();
  s.Click(Centre(rect), button);
}




// Every button clicked here closes its dialog. On a loaded machine a click can reach the
// screen before the window manager has placed and activated the dialog, and is lost: the
// button is clicked once its window is active, and again while the dialog stays.
void ClickButton(TScreenSession& s, const QString& text) {
  s.WaitFor([&] { return !s.ButtonRect(text).isNull(); });
  ASSERT_FALSE(s.ButtonRect(text).isNull()) << "no button " << text.toStdString();
  for (int attempt = 0; attempt < 4; ++attempt) {
    s.WaitFor([&] { return !s.ButtonRect(text, true).isNull(); }, 5000);
    QRect button = s.ButtonRect(text, true);
    if (button.isNull()) button = s.ButtonRect(text);
    if (button.isNull()) return;  // the dialog closed
    s.Click(Centre(button));
    if (s.WaitFor([&] { return s.ButtonRect(text).isNull(); }, 8000)) return;
  }
  ADD_FAILURE() << "the button " << text.toStdString() << " stayed after four clicks";
}




// ---- What the window shows -----------------------------------------------------------


// The status line's whole text (State's "status" is what it shows).
QString StatusText(TScreenSession& s) { return s.Ask(QStringLiteral("widget lblStatus"))[QStringLiteral("text")].toString(); }

// Whether shown is whole, or whole but for a middle left out for an ellipsis.
bool ShowsWithEllipsis(const QString& shown, const QString& whole) {
  const qsizetype ellipsis = shown.indexOf(u'\u2026');
  if (ellipsis < 0) return shown == whole;
  return whole.startsWith(shown.left(ellipsis)) && whole.endsWith(shown.mid(ellipsis + 1)) &&
         shown.size() < whole.size();
}

// The program's other visible windows of one class ("QMessageBox", "QMenu", "QTipLabel").
std::vector<QJsonObject> Windows(TScreenSession& s, const QString& className) {
  std::vector<QJsonObject> found;
  for (const QJsonValue& window : s.Ask(QStringLiteral("windows"))[QStringLiteral("windows")].toArray()) {
    if (window[QStringLiteral("class")].toString() == className) found.push_back(window.toObject());
  }
  return found;
}

// Whether a window other than the main window (a dialog, a picker) has the keyboard.
bool ADialogIsActive(TScreenSession& s) {
  const QJsonArray windows = s.Ask(QStringLiteral("windows"))[QStringLiteral("windows")].toArray();
  return std::any_of(windows.begin(), windows.end(),
                     [](const QJsonValue& window) { return window[QStringLiteral("active")].toBool(); });
}

void ExpectMessageBox(TScreenSession& s) {
  const std::vector<QJsonObject> boxes = Windows(s, QStringLiteral("QMessageBox"));
  ASSERT_EQ(boxes.size(), 1u) << "the failure is not told in the window";
  EXPECT_FALSE(boxes.front()[QStringLiteral("text")].toString().isEmpty());
}

// After a removal the file-type table and the treemap follow the new totals.
bool TypesCountBigFile(TScreenSession& s) {
  const QJsonArray rows = s.Ask(QStringLiteral("types"))[QStringLiteral("rows")].toArray();
  return std::any_of(rows.begin(), rows.end(),
                     [](const QJsonValue& row) { return row[QStringLiteral("ext")].toString() == u".iso"; });
}

bool TreemapDrawsBigFile(TScreenSession& s) {
  const QJsonObject map = s.Ask(QStringLiteral("treemap ") + s.Data() + QStringLiteral("/big.iso"));
  const QJsonArray cell = map[QStringLiteral("cell")].toArray();
  return !cell.isEmpty() && cell[2].toDouble() * cell[3].toDouble() >= 1.0;
}

bool BigFileGone(TScreenSession& s) { return !TypesCountBigFile(s) && !TreemapDrawsBigFile(s); }

void ExpectBigFileGone(TScreenSession& s) {
  EXPECT_FALSE(TypesCountBigFile(s)) << "the file-type table still counts it";
  EXPECT_FALSE(TreemapDrawsBigFile(s)) << "the treemap still draws it";
}

// The map shows the folder at path alone: its path above the map, the unzoom button, and
// no cell of the big file beside it.
void ExpectZoomedInto(TScreenSession& s, const QString& path) {
  EXPECT_EQ(s.Ask(QStringLiteral("widget lblTreemapPath"))[QStringLiteral("text")].toString(), u'[' + path + u']');
  EXPECT_TRUE(s.Ask(QStringLiteral("widget sbUnzoom"))[QStringLiteral("visible")].toBool());
  EXPECT_FALSE(TreemapDrawsBigFile(s)) << "the whole map is drawn";
}

QJsonArray SelectedRows(TScreenSession& s, const QString& view) {
  return s.Ask(QStringLiteral("widget ") + view)[QStringLiteral("tree")][QStringLiteral("selected")].toArray();
}


// ---- The window as a whole: languages, targets, status texts, size, keyboard ----------

QJsonObject TreeState(TScreenSession& s) {
  return s.Ask(QStringLiteral("widget vst"))[QStringLiteral("tree")].toObject();
}


// Options -> Language, the entry whose name begins with `letter`, OK.
void ChooseLanguage(TScreenSession& s, const QString& letter) {
  ChooseFromMenu(s, QStringLiteral("Options1"), QStringLiteral("actLanguage"));
  ClickWidget(s, QStringLiteral("cbLanguage"));
  s.Key(letter + QStringLiteral(" Return"));
  ClickWidget(s, QStringLiteral("btnOK"));
}

// Folders enough to scroll the tree: many/d01 .. many/d60 with a file each.
void AddManyFolders(TScreenSession& s) {
  for (int i = 1; i <= 60; ++i) {
    const QString folder = s.Data() + QStringLiteral("/many/d%1").arg(i, 2, 10, QLatin1Char('0'));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(folder + QStringLiteral("/f.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(100 * i, 'x'));
  }
}

std::string Json(const QJsonObject& object) { return QJsonDocument(object).toJson().toStdString(); }

// What a language switch must keep: the target shown, the space figures, the view.
QJsonObject KeptState(TScreenSession& s) {
  QJsonObject kept = TreeState(s);
  kept.remove(QStringLiteral("focus"));
  kept[QStringLiteral("target")] = State(s)[QStringLiteral("target")];
  kept[QStringLiteral("lblDriveSerial")] = s.Ask(QStringLiteral("widget lblDriveSerial"))[QStringLiteral("text")];
  // The figure in the language's own digits: "320.0 KB" is "320,0 KB" in German.
  kept[QStringLiteral("lblSpaceUsed")] =
      s.Ask(QStringLiteral("widget lblSpaceUsed"))[QStringLiteral("text")].toString().remove(u',').remove(u'.');
  return kept;
}

// An NTFS image with a folder of photos, readable by the program.
QString WriteNtfsImage(TScreenSession& s) {
  const QString image = s.Folder() + QStringLiteral("/volume.img");
  const std::string path = image.toStdString();
  veltrum::testing::NtfsImageWriter::Format(path, {.Bytes = 16ull << 20});
  {
    veltrum::testing::NtfsImageWriter writer(path);
    const std::uint64_t photos = writer.Folder(veltrum::testing::NtfsImageWriter::kRoot, u"photos");
    writer.File(photos, u"holiday.jpg", 300'000);
    writer.Close();
  }
  TScreenSession::Share(image);
  return image;
}

// The dump entry of the target list (the last but one), then the file typed into the
// dialog it opens.
void OpenThroughTheDumpEntry(TScreenSession& s, const QString& file) {
  ClickWidget(s, QStringLiteral("cbDrive"));
  s.Key(QStringLiteral("End Up Return"));
  // The keys go where the window manager puts the focus: to the picker once it has it.
  ASSERT_TRUE(s.WaitFor([&] { return ADialogIsActive(s); })) << "the file picker did not take the keyboard";
  s.Type(file);
  s.Key(QStringLiteral("Return"));
}

bool TypesHold(TScreenSession& s, const QString& ext) {
  for (const QJsonValue& row : s.Ask(QStringLiteral("types"))[QStringLiteral("rows")].toArray())
    if (row[QStringLiteral("ext")].toString() == ext) return true;
  return false;
}


// After a scan the target's root row is the current one and the tree has the keyboard.
void ExpectRootRowCurrent(TScreenSession& s) {
  const QJsonObject tree = TreeState(s);
  EXPECT_EQ(tree[QStringLiteral("focused")].toString(), s.Data());
  EXPECT_TRUE(tree[QStringLiteral("focus")].toBool()) << "the tree does not have the keyboard";
}

// The status line's whole text is readable: shown whole, or as the tooltip on it.
void ExpectStatusReadWhole(TScreenSession& s) {
  const QJsonObject status = s.Ask(QStringLiteral("widget lblStatus"));
  const QString whole = status[QStringLiteral("text")].toString();
  if (status[QStringLiteral("shown")].toString() == whole) return;
  s.Hover(s.WidgetRect(QStringLiteral("lblStatus")).center());
  s.WaitFor([&] { return !Windows(s, QStringLiteral("QTipLabel")).empty(); });
  const std::vector<QJsonObject> tips = Windows(s, QStringLiteral("QTipLabel"));
  ASSERT_EQ(tips.size(), 1u) << "the cut status has no tooltip: " << whole.toStdString();
  // The same characters, wherever the tip breaks its lines.
  const auto letters = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); };
  EXPECT_EQ(letters(tips.front()[QStringLiteral("text")].toString()), letters(whole));
}

// ---- The views' small truths, German, the file-type table ------------------------------


void ExpectTypeColumnsInView(TScreenSession& s) { ExpectColumnsInView(s, QStringLiteral("vstExt")); }

// A status bar's panel as the window shows it.
QString Panel(TScreenSession& s, const QString& bar, int panel) {
  const QJsonArray panels = s.Ask(QStringLiteral("widget ") + bar)[QStringLiteral("panels")].toArray();
  return panel < panels.size() ? panels[panel][QStringLiteral("text")].toString() : QString();
}


QStringList Titles(TScreenSession& s, const QString& view) {
  QStringList texts;
  for (const QJsonValue& title : s.Ask(QStringLiteral("widget ") + view)[QStringLiteral("titles")].toArray())
    texts << title[QStringLiteral("text")].toString();
  return texts;
}

// The texts of a dialog's buttons without their mnemonics.
QStringList ButtonTexts(const QJsonObject& window) {
  QStringList texts;
  for (const QJsonValue& button : window[QStringLiteral("buttons")].toArray())
    texts << button[QStringLiteral("text")].toString().remove(u'&');
  return texts;
}

// A file system mounted on data/mnt while it lives (when this process may mount one).
class TMountedFolder {
 public:
  explicit TMountedFolder(const QString& folder) : folder_(folder.toStdString()) {
    mounted_ = QDir().mkpath(folder) && ::mount("veltrum-test", folder_.c_str(), "tmpfs", 0, "size=1m") == 0;
  }
  ~TMountedFolder() { Unmount(); }
  TMountedFolder(const TMountedFolder&) = delete;
  TMountedFolder& operator=(const TMountedFolder&) = delete;
  bool Mounted() const { return mounted_; }
  void Unmount() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    mounted_ = false;
  }

 private:
  std::string folder_;
  bool mounted_ = false;
};

// An entry of the program's open pop-up menu (or menu bar menu), by its text.
QJsonObject OpenMenuEntry(TScreenSession& s, const QString& text) {
  for (const QJsonObject& menu : Windows(s, QStringLiteral("QMenu"))) {
    for (const QJsonValue& entry : menu[QStringLiteral("entries")].toArray())
      if (entry[QStringLiteral("text")].toString().remove(u'&') == text) return entry.toObject();
  }
  return {};
}

void ExpectMessageSays(TScreenSession& s, const QString& part) {
  ASSERT_TRUE(s.WaitFor([&] { return !Windows(s, QStringLiteral("QMessageBox")).empty(); })) << "nothing is told";
  const QString text = Windows(s, QStringLiteral("QMessageBox")).front()[QStringLiteral("text")].toString();
  EXPECT_TRUE(text.contains(part)) << text.toStdString();
}

// No number of the views is shown cut short, as another number ("…9,231,104").
void ExpectNoNumberCut(TScreenSession& s) {
  const QJsonObject elided = s.Ask(QStringLiteral("elided"));
  ASSERT_TRUE(elided.contains(QStringLiteral("cells")));
  for (const QJsonValue& cell : elided[QStringLiteral("cells")].toArray()) {
    const QString text = cell[QStringLiteral("text")].toString();
    EXPECT_FALSE(text.startsWith(u'\u2026') && text.size() > 1 && text[1].isDigit())
        << "a number is cut short in " << cell[QStringLiteral("view")].toString().toStdString() << ": "
        << text.toStdString();
  }
}

// The file-type table's names keep a readable share of its pane beside the numbers.
void ExpectTypeNamesReadable(TScreenSession& s) {
  const QJsonArray v = s.Ask(QStringLiteral("widget vstExt"))[QStringLiteral("viewport")].toArray();
  ASSERT_EQ(v.size(), 4);
  EXPECT_GE(HeaderCell(s, QStringLiteral("vstExt"), 0).width(), v[2].toInt() / 6 - 1) << "the File Type column";
}

// A file of a terabyte and more that takes no room (sparse): its size in bytes is as
// wide as a number gets.
void AddHugeSparseFile(TScreenSession& s) {
  QFile huge(s.Data() + QStringLiteral("/huge.img"));
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
  ASSERT_TRUE(huge.resize(1'141'239'231'104));
}










// A double click on the title bar, as a person maximizes a window or restores it.
void DoubleClickTitleBar(TScreenSession& s) {
  const QJsonArray frame = s.Ask(QStringLiteral("geometry"))[QStringLiteral("frame")].toArray();
  const QRect client = ClientRect(s);
  s.DoubleClick(QPoint(client.center().x(), (frame[1].toInt() + client.top()) / 2));
}

bool Maximized(TScreenSession& s) { return s.Ask(QStringLiteral("geometry"))[QStringLiteral("maximized")].toBool(); }

// Whether the window manager shows the main window.
bool WindowViewable(TScreenSession& s) { return s.WindowViewable(QStringLiteral("Veltrum")); }

// A key of the window's section of the settings file as the program last wrote it.
QString StoredKey(TScreenSession& s, const QString& key) {
  QFile file(s.SettingsFile());
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  const QRegularExpression line(QStringLiteral("^") + QRegularExpression::escape(key) + QStringLiteral("=(.*)$"),
                                QRegularExpression::MultilineOption);
  return line.match(QString::fromUtf8(file.readAll())).captured(1).trimmed();
}

// The panes as stored: the map 224 high, the file-type pane at its designed 488 pixels or
// narrower, where it gives the tree room for its columns.
void ExpectStoredPaneSizes(TScreenSession& s) {
  EXPECT_LE(s.WidgetRect(QStringLiteral("panExt")).width(), 490);
  EXPECT_NEAR(s.WidgetRect(QStringLiteral("panTreemap")).height(), 224, 2);
  // The tree keeps its columns beside the pane: Files (column 3) is still in view.
  EXPECT_LE(HeaderCell(s, QStringLiteral("vst"), 3).right(), s.WidgetRect(QStringLiteral("vst")).right());
}

// ---- The cases -------------------------------------------------------------------------


// ---- A cancelled scan: its marks, its export and what reads back --------------------------

// The words of the window a case checks, in the language it runs in.
struct TWords {
  QString Language;   // the settings' value; empty for the program's own English
  QString Cancelled;  // the status line's suffix
  QString NotRead;    // after the name of a folder the cancel left unread, as far as a cell shows it
  QString Yes;
};
const TWords kEnglish{{}, QStringLiteral("(cancelled)"), QStringLiteral(" (not read"), QStringLiteral("Yes")};
const TWords kGerman{QStringLiteral("de"), QStringLiteral("(abgebrochen)"), QStringLiteral(" (nicht gelesen"),
                     QStringLiteral("Ja")};

// Folders beside the data's own for a cancel to leave unread: d000..d199 with a file of
// its own size in each.
void AddFoldersToCancel(TScreenSession& s) {
  for (int d = 0; d < 200; ++d) {
    const QString folder = s.Data() + QStringLiteral("/d%1").arg(d, 3, 10, QLatin1Char('0'));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(folder + QStringLiteral("/f.log"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1000 + d, 'x'));
  }
}

bool Busy(TScreenSession& s) { return State(s)[QStringLiteral("busy")].toBool(); }

// A folder of 300 folders of 200 files each, which a delete takes some seconds to remove,
// every folder the program's to change (it may run as another user).
void AddFolderOfManyFiles(const QString& folder) {
  for (int d = 0; d < 300; ++d) {
    const QString inner = folder + QStringLiteral("/d%1").arg(d);
    ASSERT_TRUE(QDir().mkpath(inner));
    for (int f = 0; f < 200; ++f) {
      QFile file(inner + QStringLiteral("/f%1").arg(f));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    TScreenSession::Share(inner);
  }
  TScreenSession::Share(folder);
}

// F5, then Escape once Cancel is live. The probe holds the rescan after its first
// folders until the cancel reaches it, however fast the machine lists the rest.
void CancelARescan(TScreenSession& s) {
  ASSERT_TRUE(s.Ask(QStringLiteral("hold"))[QStringLiteral("held")].toBool());
  s.Key(QStringLiteral("F5"));
  ASSERT_TRUE(s.WaitFor([&] { return s.Ask(QStringLiteral("widget btnCancel"))[QStringLiteral("enabled")].toBool(); }))
      << "Cancel never became live";
  s.Key(QStringLiteral("Escape"));
  s.WaitFor([&] { return !Busy(s); });
}

bool AnyTextStartsWithTheMark(TScreenSession& s, const QString& view) {
  const QJsonArray texts = s.Ask(QStringLiteral("texts ") + view)[QStringLiteral("texts")].toArray();
  return std::any_of(texts.begin(), texts.end(),
                     [](const QJsonValue& text) { return text.toString().startsWith(u'\u2265'); });
}

bool AnyTextHolds(TScreenSession& s, const QString& view, const QString& part) {
  const QJsonArray texts = s.Ask(QStringLiteral("texts ") + view)[QStringLiteral("texts")].toArray();
  return std::any_of(texts.begin(), texts.end(), [&](const QJsonValue& text) { return text.toString().contains(part); });
}

// Every figure of what a cancelled scan (or its partial listing) read carries the mark:
// the tree's, the file-type table's, the selection's count and size, the space found.
void ExpectEveryFigureMarked(TScreenSession& s) {
  EXPECT_TRUE(AnyTextStartsWithTheMark(s, QStringLiteral("vst"))) << "the tree";
  EXPECT_TRUE(AnyTextStartsWithTheMark(s, QStringLiteral("vstExt"))) << "the file-type table";
  const QString selected = Panel(s, QStringLiteral("sbTree"), 0);
  EXPECT_EQ(selected.count(u'\u2265'), 2) << "the count and the size: " << selected.toStdString();
  const QString used = s.Ask(QStringLiteral("widget lblSpaceUsed"))[QStringLiteral("text")].toString();
  EXPECT_TRUE(used.startsWith(u'\u2265')) << "the space found: " << used.toStdString();
}

// A scan cancelled part way, exported (the window says first what the file will be) and
// read back as what it is: the folders not read shown so, every figure a lower bound.
TCase CancelledScanExportedAndReadBack(const std::string& name, const TWords& words) {
  const auto exported = [](TScreenSession& s) { return s.Folder() + QStringLiteral("/exports/cancelled.csv"); };
  return {
      name,
      [words](TScreenSession& s) {
        // A Folder column wide enough for names nine folders deep, as the listing's are.
        QString settings = QStringLiteral("col0width=640\n");
        if (!words.Language.isEmpty()) {
          ShareShippedLanguages(s);
          settings += QStringLiteral("language=%1\n").arg(words.Language);
        }
        WriteSettings(s, settings);
        AddFoldersToCancel(s);
        const QString exports = s.Folder() + QStringLiteral("/exports");
        QDir().mkpath(exports);
        TScreenSession::Share(exports);
        return ScanData(s);
      },
      // The folders the cancel left unread hold nothing: the end of the tree shows them.
      {{"cancelled",
        [](TScreenSession& s) {
          CancelARescan(s);
          ClickRow(s, s.Data());
          s.Key(QStringLiteral("End"));
        },
        [words](TScreenSession& s) {
          EXPECT_TRUE(StatusText(s).contains(words.Cancelled)) << StatusText(s).toStdString();
          EXPECT_TRUE(AnyTextHolds(s, QStringLiteral("vst"), words.NotRead)) << "no folder shows it was not read";
          ExpectEveryFigureMarked(s);
        }},
       // The whole tree, from its root: a selection would export its branches only.
       {"export asked first", [](TScreenSession& s) { s.Key(QStringLiteral("Home ctrl+alt+e")); },
        [](TScreenSession& s) {
          ASSERT_EQ(Windows(s, QStringLiteral("QMessageBox")).size(), 1u) << "the export is not told first";
          EXPECT_TRUE(Windows(s, QStringLiteral("QFileDialog")).empty()) << "the file was asked for first";
        },
        kUnderABox},
       {"exported",
        [words, exported](TScreenSession& s) {
          ClickButton(s, words.Yes);
          ASSERT_TRUE(s.WaitFor([&] { return !Windows(s, QStringLiteral("QFileDialog")).empty() && ADialogIsActive(s); }))
              << "no file dialog";
          s.Type(exported(s));
          s.Key(QStringLiteral("Return"));
          ASSERT_TRUE(s.WaitFor([&] { return !Windows(s, QStringLiteral("QMessageBox")).empty(); }))
              << "the export's end is not told";
          ClickButton(s, QStringLiteral("OK"));
        },
        [exported](TScreenSession& s) {
          QFile file(exported(s));
          ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "nothing was written";
          const QByteArray csv = file.readAll();
          EXPECT_TRUE(csv.left(csv.indexOf("\r\n")).endsWith(",PARTIAL")) << csv.left(200).toStdString();
          EXPECT_TRUE(csv.contains(",cancelled\r\n")) << "no folder is marked as not read";
        }},
       {"read back",
        [exported](TScreenSession& s) {
          ClickWidget(s, QStringLiteral("cbDrive"));
          s.Key(QStringLiteral("End Return"));  // the CSV entry, the last
          ASSERT_TRUE(s.WaitFor([&] { return ADialogIsActive(s); })) << "the file picker did not take the keyboard";
          s.Type(exported(s));
          s.Key(QStringLiteral("Return"));
          // The tree has the keyboard: "*" opens every folder below the current row.
          s.WaitFor([&] { return State(s)[QStringLiteral("loaded")].toBool() && !Busy(s); });
          s.Key(QStringLiteral("asterisk End"));
        },
        [words](TScreenSession& s) {
          EXPECT_TRUE(AnyTextHolds(s, QStringLiteral("vst"), words.NotRead)) << "no folder shows it was not read";
          EXPECT_TRUE(Windows(s, QStringLiteral("QMessageBox")).empty()) << "the listing was told as damaged";
          EXPECT_FALSE(StatusText(s).contains(u'[')) << "a warning: " << StatusText(s).toStdString();
          ExpectEveryFigureMarked(s);
        }}}};
}

// The figures fit their columns wherever the panes have room: the folder tree at the
// designed size and at its narrowest, scrolled sideways, the file-type table in bytes and
// kilobytes and maximized (its pane widening for them). `settings` picks the language.
TCase FiguresFitTheirPanes(std::string name, QString settings) {
  return {std::move(name),
          [settings](TScreenSession& s) {
            ShareShippedLanguages(s);
            WriteSettings(s, settings);
            // A disc image of some gigabytes, sparse: its size in bytes or kilobytes is
            // wider than the size columns are made.
            QFile disc(s.Data() + QStringLiteral("/disc.img"));
            EXPECT_TRUE(disc.open(QIODevice::WriteOnly) && disc.resize(2'345'678'901));
            return ScanData(s);
          },
          {{"scanned", {}, ExpectFiguresWhole},
           {"narrowest", [](TScreenSession& s) { s.ResizeWindow({960, 741}); },
            [](TScreenSession& s) {
              EXPECT_EQ(ClientRect(s).width(), 960);
              ExpectFiguresWhole(s);
            }},
           // A column half out of view holds its figures whole, never marks: the pane's edge
           // cuts them as it cuts every cell the tree has scrolled past.
           {"scrolled sideways", [](TScreenSession& s) { s.Click(s.WidgetRect(QStringLiteral("vst")).center(), 5); },
            [](TScreenSession& s) {
              ExpectFiguresWholeInView(s);
              for (const QJsonValue& text : s.Ask(QStringLiteral("texts vst"))[QStringLiteral("atEdge")].toArray())
                EXPECT_NE(text.toString().count(u'#'), text.toString().size()) << "marks at the pane's edge";
            }},
           {"bytes", [](TScreenSession& s) {
              s.ResizeWindow({1264, 741});
              ChooseFromMenu(s, QStringLiteral("Options1"), QStringLiteral("actDisplayBytes"));
            },
            ExpectFiguresWhole},
           {"kilobytes",
            [](TScreenSession& s) { ChooseFromMenu(s, QStringLiteral("Options1"), QStringLiteral("actDisplayKB")); },
            ExpectFiguresWhole},
           {"maximized",
            [](TScreenSession& s) {
              DoubleClickTitleBar(s);
              s.WaitFor([&] { return Maximized(s); });
            },
            [](TScreenSession& s) {
              EXPECT_TRUE(Maximized(s));
              ExpectFiguresWhole(s);
            }}}};
}

// A listing of manual pages read back in German, two of whose lines are damaged, so that
// the folder row states more than its rows hold: the status line, its Details box and the
// file-type table speak German, the counts and paths put into the words.
TCase ListingWithDamagedLinesInGerman() {
  return {"ListingWithDamagedLinesInGerman",
          [](TScreenSession& s) {
            ShareShippedLanguages(s);
            WriteSettings(s, QStringLiteral("language=de\n"));
            const QString listing = s.Folder() + QStringLiteral("/manual-pages.csv");
            QFile file(listing);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            const QByteArray date = "2024/03/01 12:00:00";
            file.write("\"Path\",\"Size\",\"Allocated\",\"Modified\",\"Attributes\",\"Files\",\"Folders\"\r\n"
                       "\"/usr/share/man/man1/\",25000,40960," + date + ",16,5,0\r\n"
                       "\"/usr/share/man/man1/ls.1\",8000,8192," + date + ",32\r\n"
                       "\"usr/share/man/man1/rm.1\",5000,8192," + date + ",32\r\n"
                       "\"/usr/share/man/man1/cp.1\",6000,8192," + date + ",32\r\n"
                       "\"/usr/share/man/man1/dd.1\",zehn,8192," + date + ",32\r\n"
                       "\"/usr/share/man/man1/mv.1.gz\",1000,8192," + date + ",32\r\n");
            file.close();
            TScreenSession::Share(listing);
            return QStringList{listing};
          },
          {{"read",
            {},
            [](TScreenSession& s) {
              const QString status = StatusText(s);
              EXPECT_TRUE(status.contains(QStringLiteral(
                  "2 Zeilen konnten nicht gelesen werden und wurden ausgelassen (Zeilen 4, 6); Zeile 4: der Pfad "
                  "\"usr/share/man/man1/rm.1\" ist nicht absolut")))
                  << status.toStdString();
              EXPECT_TRUE(status.contains(QStringLiteral("die Liste enthält unter \"/usr/share/man/man1\" 2 Dateien")))
                  << status.toStdString();
              EXPECT_FALSE(status.contains(QStringLiteral("could not"))) << status.toStdString();
              EXPECT_TRUE(s.Ask(QStringLiteral("widget lblStatusDetails"))[QStringLiteral("visible")].toBool());
              EXPECT_TRUE(AnyTextHolds(s, QStringLiteral("vstExt"), QStringLiteral("Handbuchseite")))
                  << "the .1 files' type";
              ExpectStatusReadWhole(s);
            }},
           {"details", [](TScreenSession& s) { ClickWidget(s, QStringLiteral("lblStatusDetails")); },
            [](TScreenSession& s) {
              ExpectMessageSays(s, QStringLiteral("2 Zeilen konnten nicht gelesen werden"));
              ExpectMessageSays(s, QStringLiteral("als ihre Ordnereinträge angeben"));
            },
            kUnderABox},
           {"told", [](TScreenSession& s) { ClickButton(s, QStringLiteral("OK")); }}}};
}

// ---- Figures and names where the user opens them -----------------------------------------

void MaximizeWindow(TScreenSession& s) {
  DoubleClickTitleBar(s);
  s.WaitFor([&] { return Maximized(s); });
}


// Shift and the wheel scroll the folder tree sideways as far as it goes: to its right
// end (the wheel turned down, 5) or back to its left (4).
void ScrollTreeSideways(TScreenSession& s, int wheel) {
  s.ShiftWheel(s.WidgetRect(QStringLiteral("vst")).center(), wheel, 40);
}

// Folders of about a megabyte each, a level below the scanned folder's own: mb/f1..f4
// with three files of 1,024,922 bytes ("1,000.9 KB") each, wider than any size the tree
// shows before they are opened.
void AddMegabyteFolders(TScreenSession& s) {
  for (int f = 1; f <= 4; ++f) {
    const QString folder = s.Data() + QStringLiteral("/mb/f%1").arg(f);
    ASSERT_TRUE(QDir().mkpath(folder));
    for (int i = 1; i <= 3; ++i) {
      QFile file(folder + QStringLiteral("/part%1.bin").arg(i));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(1'024'922));
    }
  }
}

// Opens mb and mb/f1 below it, in the tree, as a person does: a click on the row, then
// Right.
void OpenTwoLevelsDown(TScreenSession& s) {
  for (const char* folder : {"/mb", "/mb/f1"}) {
    const QString path = s.Data() + QLatin1String(folder);
    s.WaitFor([&] { return !RowRect(s, path).isNull(); });
    ClickRow(s, path);
    s.Key(QStringLiteral("Right"));
  }
  s.WaitFor([&] { return !RowRect(s, s.Data() + QStringLiteral("/mb/f1/part1.bin")).isNull(); });
}

// Opening a folder and one below it shows rows whose figures are wider than any the tree
// showed: they are whole, at the designed size and maximized, sorted another way too.
TCase OpenedFoldersShowWholeFigures(std::string name, QString settings) {
  return {std::move(name),
          [settings](TScreenSession& s) {
            ShareShippedLanguages(s);
            WriteSettings(s, settings);
            AddMegabyteFolders(s);
            return ScanData(s);
          },
          {{"opened two levels down", OpenTwoLevelsDown, ExpectFiguresWholeInView},
           {"sorted by name", [](TScreenSession& s) { s.Click(HeaderCell(s, QStringLiteral("vst"), 0).center()); },
            ExpectFiguresWholeInView},
           {"maximized", MaximizeWindow, ExpectFiguresWholeInView},
           {"another opened maximized",
            [](TScreenSession& s) {
              ClickRow(s, s.Data() + QStringLiteral("/mb/f2"));
              s.Key(QStringLiteral("Right"));
              s.WaitFor([&] { return !RowRect(s, s.Data() + QStringLiteral("/mb/f2/part1.bin")).isNull(); });
            },
            ExpectFiguresWholeInView}}};
}

// At the size the window is designed for, the folder tree shows every column beside the
// file-type pane from the first load, its dates whole, and maximized too. Opened two
// levels down (whose names keep their indentation beside their share) and in kilobytes
// and bytes, whose figures need more room than the window has, the tree scrolls sideways
// and still shows every figure in view whole: none cut or marked at the pane's edge, a
// date included. `settings` picks the language.
TCase DefaultLayoutShowsEveryColumn(std::string name, QString settings) {
  const auto everyColumn = [](TScreenSession& s) {
    ExpectColumnsInView(s, QStringLiteral("vst"));
    ExpectFiguresWhole(s);
  };
  return {std::move(name),
          [settings](TScreenSession& s) {
            ShareShippedLanguages(s);
            WriteSettings(s, settings);
            AddMegabyteFolders(s);
            // Written, not sparse: the allocated sizes are figures as wide as the sizes.
            for (int i = 1; i <= 3; ++i) {
              QFile file(s.Data() + QStringLiteral("/mb/f1/part%1.bin").arg(i));
              EXPECT_TRUE(file.open(QIODevice::WriteOnly));
              file.write(QByteArray(1'024'922, 'x'));
            }
            return ScanData(s);
          },
          {{"scanned",
            {},
            [everyColumn](TScreenSession& s) {
              EXPECT_EQ(ClientRect(s).size(), QSize(1264, 741));
              everyColumn(s);
            }},
           {"opened two levels down", OpenTwoLevelsDown, ExpectFiguresWhole},
           {"kilobytes", [](TScreenSession& s) { ChooseUnit(s, "actDisplayKB"); }, ExpectFiguresWhole},
           {"bytes", [](TScreenSession& s) { ChooseUnit(s, "actDisplayBytes"); }, ExpectFiguresWhole},
           {"maximized", MaximizeWindow, everyColumn}}};
}

// A listing as the export writes it, made from its files: a folder's row states the size,
// allocated size, files and folders below it. The rows of a partial listing (a cancelled
// scan's) carry their words: `unread` folders were left unread by the cancel, and every
// folder above one holds a lower bound.
void WriteListing(const QString& path, const std::map<QString, std::int64_t>& files, const QStringList& unread = {}) {
  struct TRow {
    std::int64_t Size = 0, Allocated = 0, Files = 0, Folders = 0;
    bool Folder = true;
    QString Word;
  };
  std::map<QString, TRow> rows;  // by path, a folder's ending in "/": each folder before what it holds
  // The folders above a row, the listing's top last ("/" has no row).
  const auto above = [&rows](const QString& row) {
    std::vector<TRow*> folders;
    for (qsizetype cut = row.lastIndexOf(u'/', -2); cut > 0; cut = row.lastIndexOf(u'/', cut - 1))
      folders.push_back(&rows[row.left(cut + 1)]);
    return folders;
  };
  for (const auto& [file, size] : files) {
    TRow& row = rows[file];
    row = {size, (size + 4095) / 4096 * 4096, 0, 0, false, {}};
    for (TRow* folder : above(file)) {
      folder->Size += row.Size;
      folder->Allocated += row.Allocated;
      ++folder->Files;
    }
  }
  for (const QString& folder : unread) {
    rows[folder + u'/'].Word = QStringLiteral("cancelled");
    for (TRow* holder : above(folder + u'/')) holder->Word = QStringLiteral("lower bound");
  }
  for (const auto& [row, r] : rows) {
    if (!r.Folder) continue;
    for (TRow* holder : above(row)) ++holder->Folders;
  }
  QFile listing(path);
  ASSERT_TRUE(listing.open(QIODevice::WriteOnly));
  QTextStream out(&listing);
  out.setGenerateByteOrderMark(true);
  out << "File Name,Size,Allocated,Modified,Attributes,Files,Folders" << (unread.isEmpty() ? "" : ",PARTIAL")
      << "\r\n";
  for (const auto& [row, r] : rows) {
    out << '"' << row << "\"," << r.Size << ',' << r.Allocated << ",2024/05/06 10:20:30," << (r.Folder ? 16 : 32) << ','
        << r.Files << ',' << r.Folders << (r.Word.isEmpty() ? QString() : u',' + r.Word) << "\r\n";
  }
}

// The folders of a listing six levels below "/", in the biggest branch, which the tree
// shows first.
const QStringList kDeepFolders = {QStringLiteral("level4"), QStringLiteral("level5"), QStringLiteral("level6"),
                                  QStringLiteral("level7")};

// A listing with figures as wide as /usr's: types of some gigabytes, twelve thousand
// headers, its largest files six levels below "/".
QString WriteUsrListing(TScreenSession& s, bool cancelled) {
  const QString deep = QStringLiteral("/usr/share/doc/") + kDeepFolders.join(u'/');
  std::map<QString, std::int64_t> files = {
      {deep + QStringLiteral("/core"), 4'345'678'901},
      {deep + QStringLiteral("/libbig.so"), 2'987'654'321},
      {deep + QStringLiteral("/data.gz"), 1'050'000'000},
      {QStringLiteral("/usr/lib/python3/site.py"), 1'234'567'890},
      {QStringLiteral("/usr/lib/icons.png"), 987'654'321},
      {QStringLiteral("/usr/lib/messages.mo"), 876'543'210},
      {QStringLiteral("/usr/lib/drawing.svg"), 765'432'109},
      {QStringLiteral("/usr/lib/font.ttf"), 654'321'098},
      {QStringLiteral("/usr/lib/python3/site.pyc"), 543'210'987},
      {QStringLiteral("/usr/lib/static.a"), 432'109'876},
      {QStringLiteral("/usr/lib/script.js"), 321'098'765},
      {QStringLiteral("/usr/lib/page.html"), 210'987'654},
      {QStringLiteral("/usr/lib/notes.txt"), 109'876'543},
  };
  for (int i = 0; i < 12'000; ++i)
    files[QStringLiteral("/usr/include/many/h%1.h").arg(i, 5, 10, QLatin1Char('0'))] = 91'667;
  const QStringList unread = cancelled ? QStringList{deep.section(u'/', 0, -2) + QStringLiteral("/unread"),
                                                     QStringLiteral("/usr/lib/unread")}
                                       : QStringList{};
  const QString listing = s.Folder() + QStringLiteral("/usr.csv");
  WriteListing(listing, files, unread);
  TScreenSession::Share(listing);
  return listing;
}

// The names of the listing's deepest folders are shown whole beside their indentation,
// and a folder the cancel left unread begins to say so.
void ExpectDeepNamesShown(TScreenSession& s, const TWords& words, bool cancelled) {
  const QStringList texts = CheckedTexts(s, QStringLiteral("vst"), TTreeEdge::Checked);
  QStringList names = kDeepFolders;
  if (cancelled) names << QStringLiteral("unread") + words.NotRead.left(2);
  for (const QString& name : names) {
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const QString& text) { return text.startsWith(name); }))
        << "no row shows " << name.toStdString();
  }
}

// A listing as wide and deep as /usr read back, opened to its deepest folders: in every
// unit its figures are whole in the tree and the file-type table, at the designed size
// and maximized, and the deep names are shown; the file-type pane takes the width its
// figures need, unless the user narrows it. A cancelled scan's listing shows its figures
// as lower bounds ("≥").
TCase UsrListingReadable(std::string name, const TWords& words, bool cancelled) {
  auto narrowed = std::make_shared<int>();
  const auto expect = [words, cancelled](TScreenSession& s) {
    ExpectFiguresWholeInView(s);
    ExpectDeepNamesShown(s, words, cancelled);
    if (cancelled) {
      EXPECT_TRUE(AnyTextStartsWithTheMark(s, QStringLiteral("vstExt"))) << "the file-type table";
    }
  };
  return {std::move(name),
          [words, cancelled](TScreenSession& s) {
            if (!words.Language.isEmpty()) {
              ShareShippedLanguages(s);
              WriteSettings(s, QStringLiteral("language=%1\n").arg(words.Language));
            }
            return QStringList{WriteUsrListing(s, cancelled)};
          },
          // The tree has the keyboard: "*" opens every folder below the current row.
          {{"opened to the deepest", [](TScreenSession& s) { s.Key(QStringLiteral("asterisk")); }, expect},
           {"bytes", [](TScreenSession& s) { ChooseUnit(s, "actDisplayBytes"); }, expect},
           // Scrolled sideways, the columns the pane's edge cut show their figures whole.
           {"bytes at the right end", [](TScreenSession& s) { ScrollTreeSideways(s, 5); }, ExpectFiguresWholeInView},
           {"back at the left", [](TScreenSession& s) { ScrollTreeSideways(s, 4); }, expect},
           {"kilobytes", [](TScreenSession& s) { ChooseUnit(s, "actDisplayKB"); }, expect},
           {"maximized", MaximizeWindow, expect},
           {"bytes maximized", [](TScreenSession& s) { ChooseUnit(s, "actDisplayBytes"); }, expect},
           {"dynamic maximized", [](TScreenSession& s) { ChooseUnit(s, "actDisplayDynamic"); }, expect},
           // Narrowed below its figures by the user, the pane keeps that width, marks and all.
           {"type pane narrowed",
            [narrowed](TScreenSession& s) {
              const QRect pane = s.WidgetRect(QStringLiteral("panExt"));
              const QPoint edge(pane.left() - 3, pane.center().y());
              s.Drag(edge, edge + QPoint(pane.width() - 200, 0));
              *narrowed = s.WidgetRect(QStringLiteral("panExt")).width();
            },
            [narrowed](TScreenSession&) { EXPECT_LT(*narrowed, 250) << "the pane's edge did not move"; }},
           {"narrowed pane kept in bytes", [](TScreenSession& s) { ChooseUnit(s, "actDisplayBytes"); },
            [narrowed](TScreenSession& s) {
              EXPECT_EQ(s.WidgetRect(QStringLiteral("panExt")).width(), *narrowed) << "the pane widened again";
            }}}};
}

std::vector<TCase> Cases() {
  const TStep scanned{"scanned", {}, [](TScreenSession& s) {
                        EXPECT_TRUE(State(s)[QStringLiteral("loaded")].toBool());
                      }};
  // Shared by the steps of one case that compare a place before and after.
  auto remembered = std::make_shared<QRect>();
  auto keptBefore = std::make_shared<QJsonObject>();
  auto image = std::make_shared<QString>();
  auto report = std::make_shared<QString>();
  auto mount = std::make_shared<std::unique_ptr<TMountedFolder>>();
  auto cells = std::make_shared<std::map<QString, QJsonArray>>();
  return {
      CancelledScanExportedAndReadBack("CancelledScanExportedAndReadBack", kEnglish),
      CancelledScanExportedAndReadBack("CancelledScanExportedAndReadBackInGerman", kGerman),
      ListingWithDamagedLinesInGerman(),
      {"FileViewAtRest", ScanData,
       {{"scanned", {}, [](TScreenSession& s) {
           // The target list names what was scanned, not the entry that asked for it.
           const QString shown = State(s)[QStringLiteral("target")].toString();
           EXPECT_TRUE(ShowsWithEllipsis(shown, s.Data())) << shown.toStdString();
         }},
        {"file view", [](TScreenSession& s) { ClickTab(s, 1); },
         [](TScreenSession& s) { EXPECT_EQ(State(s)[QStringLiteral("page")].toInt(), 1); }}}},

      {"DamagedStoredSizeFitsTheScreen",
       [](TScreenSession& s) {
         WriteSettings(s, QStringLiteral("FormWidth=35446\nFormHeight=20000\n"));
         return QStringList{};
       },
       {{"started", {}, {}}}},

      // Closed maximized, started maximized: the window manager's restore gives back the
      // size the window had before it was maximized, not the maximized one.
      {"MaximizedStartRestoresTheNormalSize",
       [](TScreenSession& s) {
         WriteSettings(s, QStringLiteral("ShowCmd=3\nNormPos=120,90,1120,790\nFormWidth=1600\nFormHeight=1000\n"));
         return QStringList{};
       },
       {{"maximized", {}, [](TScreenSession& s) { EXPECT_TRUE(Maximized(s)); }},
        {"restored", [](TScreenSession& s) {
           DoubleClickTitleBar(s);
           s.WaitFor([&] { return !Maximized(s); });
         },
         [](TScreenSession& s) {
           EXPECT_FALSE(Maximized(s));
           EXPECT_EQ(ClientRect(s).size(), QSize(1000, 700));
         }}}},

      // Closed while minimised (a settings file written elsewhere): it comes back in the
      // task bar only, and at its place once the user brings it up.
      {"MinimisedStartComesBackMinimised",
       [](TScreenSession& s) {
         WriteSettings(s, QStringLiteral("ShowCmd=2\nNormPos=120,90,1120,790\n"));
         return QStringList{};
       },
       {{"minimised", {}, [](TScreenSession& s) { EXPECT_FALSE(WindowViewable(s)); }, 0},
        {"brought up", [](TScreenSession& s) {
           s.ActivateWindow(s.Ask(QStringLiteral("geometry"))[QStringLiteral("window")].toString());
           s.WaitFor([&] { return WindowViewable(s); });
         },
         [](TScreenSession& s) {
           EXPECT_TRUE(WindowViewable(s));
           EXPECT_EQ(ClientRect(s).topLeft(), QPoint(120, 90));
         }}}},

      {"DeleteInTheTree", ScanData,
       {scanned,
        {"deleted", [](TScreenSession& s) {
           const QString big = s.Data() + QStringLiteral("/big.iso");
           ClickRow(s, big);
           // The key acts on the selection: it waits for the click to have made it.
           s.WaitFor([&] { return TreeState(s)[QStringLiteral("selected")].toArray() == QJsonArray{big}; });
           s.Key(QStringLiteral("shift+Delete"));
           ClickButton(s, QStringLiteral("Yes"));
         },
         [](TScreenSession& s) {
           ASSERT_FALSE(QFile::exists(s.Data() + QStringLiteral("/big.iso")));
           ExpectBigFileGone(s);
         }}}},

      // A delete of many entries stopped with Cancel: the window counts while it deletes,
      // the report says how much went, and the rest of the folder stays.
      {"DeleteStoppedWithCancel",
       [](TScreenSession& s) {
         AddFolderOfManyFiles(s.Data() + QStringLiteral("/many"));
         return ScanData(s);
       },
       {scanned,
        {"stopped", [](TScreenSession& s) {
           const QString many = s.Data() + QStringLiteral("/many");
           ClickRow(s, many);
           s.WaitFor([&] { return TreeState(s)[QStringLiteral("selected")].toArray() == QJsonArray{many}; });
           s.Key(QStringLiteral("shift+Delete"));
           ClickButton(s, QStringLiteral("Yes"));
           ASSERT_TRUE(s.WaitFor([&] { return StatusText(s).startsWith(QStringLiteral("Deleting (Items: ")); }))
               << StatusText(s).toStdString();
           s.Click(Centre(s.WidgetRect(QStringLiteral("btnCancel"))));
           ASSERT_TRUE(s.WaitFor([&] { return !Windows(s, QStringLiteral("QMessageBox")).empty(); }));
         },
         [](TScreenSession& s) {
           ExpectMessageSays(s, QStringLiteral("The delete was stopped after "));
           ExpectMessageSays(s, s.Data() + QStringLiteral("/many: the delete was stopped here"));
           EXPECT_TRUE(QFileInfo(s.Data() + QStringLiteral("/many")).isDir());
         },
         kUnderABox},
        {"told", [](TScreenSession& s) { ClickButton(s, QStringLiteral("OK")); },
         [](TScreenSession& s) {
           EXPECT_TRUE(s.Ask(QStringLiteral("widget btnScan"))[QStringLiteral("visible")].toBool());
           EXPECT_FALSE(s.Ask(QStringLiteral("widget btnCancel"))[QStringLiteral("visible")].toBool());
           EXPECT_FALSE(StatusText(s).startsWith(QStringLiteral("Deleting"))) << StatusText(s).toStdString();
         }}}},

      // A folder of the scan swapped for a link to another folder, which the program may
      // write, between the selection and the key: the delete leaves the other folder's
      // file and tells the user to scan again.
      {"DeleteAfterAFolderWasSwapped", ScanData,
       {scanned,
        {"swapped, then deleted", [report](TScreenSession& s) {
           const QString docs = s.Data() + QStringLiteral("/docs");
           const QString other = QFileInfo(s.Data()).path() + QStringLiteral("/other");
           ClickRow(s, docs);
           s.WaitFor([&] { return TreeState(s)[QStringLiteral("selected")].toArray() == QJsonArray{docs}; });
           ASSERT_TRUE(QDir().mkpath(other));
           QFile keep(other + QStringLiteral("/keep.txt"));
           ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
           keep.write("the other folder's");
           keep.close();
           const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                 QFile::WriteOther | QFile::ExeOther;
           QFile::setPermissions(other, everyone);
           QFile::setPermissions(keep.fileName(), everyone);
           ASSERT_TRUE(QDir().rename(docs, docs + QStringLiteral(".old")));
           ASSERT_TRUE(QFile::link(other, docs));
           s.Key(QStringLiteral("shift+Delete"));
           ClickButton(s, QStringLiteral("Yes"));
           s.WaitFor([&] {
             for (const QJsonObject& box : Windows(s, QStringLiteral("QMessageBox")))
               *report = box[QStringLiteral("text")].toString();
             return !report->isEmpty();
           });
           ClickButton(s, QStringLiteral("OK"));
         },
         [report](TScreenSession& s) {
           EXPECT_TRUE(QFile::exists(QFileInfo(s.Data()).path() + QStringLiteral("/other/keep.txt")));
           EXPECT_TRUE(report->contains(s.Data() + QStringLiteral("/docs changed since the scan")))
               << report->toStdString();
         }}}},

      // In German: the question counts the item in its language, and the report of a file
      // swapped between the selection and the key counts and names it.
      {"DeleteQuestionAndReportInGerman",
       [](TScreenSession& s) {
         ShareShippedLanguages(s);
         WriteSettings(s, QStringLiteral("language=de\n"));
         return ScanData(s);
       },
       {scanned,
        {"asked", [](TScreenSession& s) {
           const QString big = s.Data() + QStringLiteral("/big.iso");
           ClickRow(s, big);
           s.WaitFor([&] { return TreeState(s)[QStringLiteral("selected")].toArray() == QJsonArray{big}; });
           ASSERT_TRUE(QDir().rename(big, big + QStringLiteral(".old")));
           QFile swapped(big);
           ASSERT_TRUE(swapped.open(QIODevice::WriteOnly));
           swapped.write("another file by the same name");
           swapped.close();
           s.Key(QStringLiteral("shift+Delete"));
         },
         [](TScreenSession& s) {
           ExpectMessageSays(s, QStringLiteral("1 Element endgültig löschen? Es lässt sich nicht wiederherstellen"));
         },
         kUnderABox},
        {"told", [](TScreenSession& s) { ClickButton(s, QStringLiteral("Ja")); },
         [](TScreenSession& s) {
           ExpectMessageSays(s, QStringLiteral("1 Element konnte nicht gelöscht werden:\n\n") + s.Data() +
                                    QStringLiteral("/big.iso hat sich seit dem Scan geändert"));
           EXPECT_TRUE(QFile::exists(s.Data() + QStringLiteral("/big.iso")));
         },
         kUnderABox},
        {"closed", [](TScreenSession& s) { ClickButton(s, QStringLiteral("OK")); }}}},

      {"RemovedOutsideTheProgram", ScanData,
       {scanned,
        {"removed outside", [](TScreenSession& s) {
           ASSERT_TRUE(QFile::remove(s.Data() + QStringLiteral("/big.iso")));
           // The monitor's report comes on its own thread, then the refresh timer runs.
           s.WaitFor([&] { return !s.Ask(QStringLiteral("state"))[QStringLiteral("timers")].toArray().isEmpty() ||
                                  BigFileGone(s); });
         },
         ExpectBigFileGone}}},

      // A rescan comes back to what the user looked at: the map zoomed into the same
      // folder, the file list's selected file selected again.
      {"ZoomAndFileSelectionSurviveARescan", ScanData,
       {scanned,
        {"zoomed into docs", [](TScreenSession& s) {
           const QString docs = s.Data() + QStringLiteral("/docs");
           ClickRow(s, docs);
           s.WaitFor([&] { return SelectedRows(s, QStringLiteral("vst")) == QJsonArray{docs}; });
           s.Key(QStringLiteral("F10"));
         },
         [](TScreenSession& s) { ExpectZoomedInto(s, s.Data() + QStringLiteral("/docs")); }},
        {"file selected", [](TScreenSession& s) {
           ClickTab(s, 1);
           s.WaitFor([&] { return !RowRect(s, s.Data() + QStringLiteral("/readme.md"), QStringLiteral("vstFiles")).isNull(); });
           ClickRow(s, s.Data() + QStringLiteral("/readme.md"), 1, QStringLiteral("vstFiles"));
         },
         [](TScreenSession& s) {
           EXPECT_EQ(SelectedRows(s, QStringLiteral("vstFiles")), QJsonArray{s.Data() + QStringLiteral("/readme.md")});
         }},
        {"rescanned", [](TScreenSession& s) { s.Key(QStringLiteral("F5")); },
         [](TScreenSession& s) {
           EXPECT_EQ(SelectedRows(s, QStringLiteral("vstFiles")), QJsonArray{s.Data() + QStringLiteral("/readme.md")});
         }},
        {"tree view", [](TScreenSession& s) { ClickTab(s, 0); },
         [](TScreenSession& s) { ExpectZoomedInto(s, s.Data() + QStringLiteral("/docs")); }}}},

      // The cells of a folder never opened are laid out in the tree's order, so they stay
      // where they are once the folder is opened: mixed/s1 .. s6 were written in no order
      // of size.
      {"CellsStayWhenAFolderIsOpened",
       [](TScreenSession& s) {
         const int sizes[] = {3, 1, 5, 2, 4, 6};
         for (int i = 0; i < 6; ++i) {
           const QString folder = s.Data() + QStringLiteral("/mixed/s%1").arg(i + 1);
           EXPECT_TRUE(QDir().mkpath(folder));
           QFile file(folder + QStringLiteral("/f.bin"));
           EXPECT_TRUE(file.open(QIODevice::WriteOnly));
           file.write(QByteArray(sizes[i] * 100'000, 'x'));
         }
         return ScanData(s);
       },
       {{"scanned", {}, [cells](TScreenSession& s) {
           for (int i = 1; i <= 6; ++i) {
             const QString folder = s.Data() + QStringLiteral("/mixed/s%1").arg(i);
             (*cells)[folder] = s.Ask(QStringLiteral("treemap ") + folder)[QStringLiteral("cell")].toArray();
             EXPECT_EQ((*cells)[folder].size(), 4) << folder.toStdString() << " has no cell";
           }
         }},
        {"zoomed in and out", [](TScreenSession& s) {
           const QString mixed = s.Data() + QStringLiteral("/mixed");
           ClickRow(s, mixed);
           s.WaitFor([&] { return SelectedRows(s, QStringLiteral("vst")) == QJsonArray{mixed}; });
           s.Key(QStringLiteral("F10"));
           s.Key(QStringLiteral("F11"));
         },
         [cells](TScreenSession& s) {
           for (const auto& [folder, cell] : *cells)
             EXPECT_EQ(s.Ask(QStringLiteral("treemap ") + folder)[QStringLiteral("cell")].toArray(), cell)
                 << folder.toStdString() << " moved";
         }}}},

      {"OptionsRepaintTheViews", ScanData,
       {scanned,
        {"sizes in megabytes", [](TScreenSession& s) {
           ChooseFromMenu(s, QStringLiteral("Options1"), QStringLiteral("actDisplayMB"));
         }},
        {"colour-blind palette", [](TScreenSession& s) {
           ChooseFromMenu(s, QStringLiteral("Options1"), QStringLiteral("actSetColors"));
           ClickWidget(s, QStringLiteral("btnColorBlind"));
           ClickWidget(s, QStringLiteral("btnOK"));
         }},
        {"dark theme", [](TScreenSession& s) {
           ChooseFromMenu(s, QStringLiteral("Options1"), QStringLiteral("actSetColors"));
           ClickWidget(s, QStringLiteral("cbTheme"));
           s.Key(QStringLiteral("End Return"));
           ClickWidget(s, QStringLiteral("btnOK"));
         }}}},

      {"ColumnMoved", ScanData,
       {scanned,
        {"size column moved", [](TScreenSession& s) {
           // "Size" (column 2) dropped on the right half of "Allocated" (column 8), its neighbour.
           const QRect size = HeaderCell(s, QStringLiteral("vst"), 2);
           const QRect allocated = HeaderCell(s, QStringLiteral("vst"), 8);
           s.Drag(size.center(), QPoint(allocated.right() - 8, allocated.center().y()));
         },
         [](TScreenSession& s) {
           EXPECT_GT(HeaderCell(s, QStringLiteral("vst"), 2).left(), HeaderCell(s, QStringLiteral("vst"), 8).left());
         }}}},

      {"DesignedColumnOrder", ScanData,
       {{"scanned", {}, [](TScreenSession& s) {
           // Folder, % of Parent, Size, Allocated, Items, Files, Folders, Modified, Attributes.
           std::vector<int> columns = {0, 1, 2, 3, 4, 5, 6, 7, 8};
           std::stable_sort(columns.begin(), columns.end(), [&s](int a, int b) {
             return HeaderCell(s, QStringLiteral("vst"), a).left() < HeaderCell(s, QStringLiteral("vst"), b).left();
           });
           EXPECT_EQ(columns, (std::vector<int>{0, 1, 2, 8, 7, 3, 6, 4, 5}));
         }},
        {"file view", [](TScreenSession& s) { ClickTab(s, 1); },
         [](TScreenSession& s) {
           // File Name, Percent of Drive, Size, Allocated, Modified, Attributes.
           std::vector<int> columns = {0, 1, 2, 3, 4, 5};
           std::stable_sort(columns.begin(), columns.end(), [&s](int a, int b) {
             return HeaderCell(s, QStringLiteral("vstFiles"), a).left() <
                    HeaderCell(s, QStringLiteral("vstFiles"), b).left();
           });
           EXPECT_EQ(columns, (std::vector<int>{0, 1, 2, 5, 3, 4}));
         }}}},

      {"NumbersFitTheirColumnsAfterAScan",
       [](TScreenSession& s) {
         // Files and Items narrowed, Folders widened by the user; the type table's Files
         // narrowed. The window as wide as the screen: the tree's pane has room for them all.
         WriteSettings(s, QStringLiteral("FormWidth=1600\ncol3width=20\ncol7width=20\ncol6width=200\n"
                                         "extcol2width=20\n"));
         return ScanData(s);
       },
       {{"scanned", {}, [](TScreenSession& s) {
           ExpectNoNumberCut(s);
           EXPECT_EQ(HeaderCell(s, QStringLiteral("vst"), 6).width(), 200) << "the user's wider column";
         }}}},

      FiguresFitTheirPanes("FiguresFitTheirPanes", QString()),
      FiguresFitTheirPanes("FiguresFitTheirPanesInGerman", QStringLiteral("language=de\n")),
      OpenedFoldersShowWholeFigures("OpenedFoldersShowWholeFigures", QString()),
      OpenedFoldersShowWholeFigures("OpenedFoldersShowWholeFiguresInGerman", QStringLiteral("language=de\n")),
      DefaultLayoutShowsEveryColumn("DefaultLayoutShowsEveryColumn", QString()),
      DefaultLayoutShowsEveryColumn("DefaultLayoutShowsEveryColumnInGerman", QStringLiteral("language=de\n")),
      UsrListingReadable("UsrListingReadable", kEnglish, false),
      UsrListingReadable("UsrListingReadableInGerman", kGerman, false),
      UsrListingReadable("CancelledUsrListingReadable", kEnglish, true),
      UsrListingReadable("CancelledUsrListingReadableInGerman", kGerman, true),

      {"LongTargetPathKeepsTheLayout", [](TScreenSession&) { return QStringList{}; },
       {{"started", {}, [remembered](TScreenSession& s) { *remembered = s.WidgetRect(QStringLiteral("btnScan")); }},
        {"long target scanned", [](TScreenSession& s) {
           // 196 characters, as a user's deep folder has.
           const QString target = s.Data() + u'/' + QString(196 - s.Data().size() - 1, u'x');
           ASSERT_TRUE(QDir().mkpath(target));
           ASSERT_TRUE(QFile::copy(s.Data() + QStringLiteral("/readme.md"), target + QStringLiteral("/readme.md")));
           ASSERT_TRUE(s.Quit());
           ASSERT_TRUE(s.Start({target})) << s.Error().toStdString();
         },
         [remembered](TScreenSession& s) {
           const QJsonObject drive = s.Ask(QStringLiteral("widget lblDriveSerial"));
           const QString shown = drive[QStringLiteral("shown")].toString();
           EXPECT_TRUE(shown.contains(u'\u2026') && ShowsWithEllipsis(shown, drive[QStringLiteral("text")].toString()))
               << "the path is not elided: " << shown.toStdString();
           EXPECT_EQ(s.WidgetRect(QStringLiteral("btnScan")), *remembered) << "the Scan button moved";
         }}}},

      {"NarrowNumberColumns",
       [](TScreenSession& s) {
         WriteSettings(s, QStringLiteral("col1width=30\ncol2width=30\ncol3width=14\nextcol1width=30\n"));
         return ScanData(s);
       },
       {scanned}},

      {"HiddenPaneComesBack", ScanData,
       {scanned,
        {"treemap hidden", [](TScreenSession& s) { s.Key(QStringLiteral("F9")); },
         [](TScreenSession& s) {
           EXPECT_FALSE(s.Ask(QStringLiteral("widget panTreemap"))[QStringLiteral("visible")].toBool());
         }},
        {"restarted", [](TScreenSession& s) {
           ASSERT_TRUE(s.Quit());
           ASSERT_TRUE(s.Start({s.Data()})) << s.Error().toStdString();
         }},
        {"treemap shown", [](TScreenSession& s) { s.Key(QStringLiteral("F9")); },
         [](TScreenSession& s) {
           EXPECT_GE(s.WidgetRect(QStringLiteral("panTreemap")).height(), 60) << "the pane did not come back";
         }}}},

      {"HintMakesWayForTheMenu", ScanData,
       {scanned,
        {"pointer rests on the map", [](TScreenSession& s) {
           s.Hover(s.WidgetRect(QStringLiteral("pbTreemap")).center());
           s.WaitFor([&] { return !Windows(s, QStringLiteral("QTipLabel")).empty(); });
         },
         [](TScreenSession& s) { EXPECT_EQ(Windows(s, QStringLiteral("QTipLabel")).size(), 1u); }},
        {"menu opened on another cell", [](TScreenSession& s) {
           // Another cell's hint is due 100 ms after the pointer arrives, with the menu open.
           const QRect map = s.WidgetRect(QStringLiteral("pbTreemap"));
           s.Click(QPoint(map.left() + map.width() * 97 / 100, map.top() + map.height() / 3), 3);
           // The hint's timer is one of the window's: the step's settling outlasts it.
           s.WaitFor([&] { return !Windows(s, QStringLiteral("QMenu")).empty(); });
         },
         [](TScreenSession& s) {
           EXPECT_EQ(Windows(s, QStringLiteral("QMenu")).size(), 1u);
           EXPECT_TRUE(Windows(s, QStringLiteral("QTipLabel")).empty()) << "the hint covers the menu";
         }},
        {"menu closed", [](TScreenSession& s) { s.Key(QStringLiteral("Escape")); }}}},

      {"MissingTargetIsTold", [](TScreenSession&) { return QStringList{QStringLiteral("/nonexistent-target")}; },
       {{"started", {}, [](TScreenSession& s) {
           EXPECT_TRUE(State(s)[QStringLiteral("status")].toString().contains(QStringLiteral("/nonexistent-target")));
         }}}},

      {"DesktopCommandsWithoutADesktop", ScanData,
       {scanned,
        {"file manager", [](TScreenSession& s) {
           ClickRow(s, s.Data() + QStringLiteral("/docs"));
           s.Key(QStringLiteral("ctrl+e"));
         },
         ExpectMessageBox, kUnderABox},
        // No terminal program: the command is greyed, and its key says why in the status bar.
        {"terminal", [](TScreenSession& s) {
           ClickButton(s, QStringLiteral("OK"));
           s.Key(QStringLiteral("ctrl+p"));
         },
         [](TScreenSession& s) {
           EXPECT_TRUE(Windows(s, QStringLiteral("QMessageBox")).empty()) << "a box for a greyed key";
           EXPECT_TRUE(s.Ask(QStringLiteral("widget sbTree"))[QStringLiteral("message")].toString().contains(
               QStringLiteral("terminal")));
         }}}},

      // No window manager (or one that keeps new windows from taking the focus): the
      // window is never activated, and the target named on the command line is scanned
      // all the same.
      {"ScannedWithoutActivation", ScanData,
       {{"scanned", {}, [](TScreenSession& s) {
           const QJsonObject state = State(s);
           EXPECT_FALSE(state[QStringLiteral("active")].toBool()) << "the case needs a window nobody activated";
           EXPECT_TRUE(state[QStringLiteral("loaded")].toBool()) << state[QStringLiteral("status")].toString().toStdString();
           EXPECT_TRUE(state[QStringLiteral("status")].toString().startsWith(QStringLiteral("Scan complete")));
         }}},
       false, true},

      // The program in a folder its user cannot write (another user's build folder): the
      // settings go to the user's folder, the window says so once, and they are kept.
      {"SettingsOfAProgramInAFolderItsUserCannotWrite",
       [](TScreenSession& s) {
         QFile::setPermissions(s.Folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                               QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
         return ScanData(s);
       },
       {{"told", {}, [](TScreenSession& s) {
           const std::vector<QJsonObject> boxes = Windows(s, QStringLiteral("QMessageBox"));
           ASSERT_EQ(boxes.size(), 1u) << "where the settings went is not told";
           EXPECT_TRUE(boxes.front()[QStringLiteral("text")].toString().contains(s.UserSettingsFile()));
         },
         kUnderABox},
        {"treemap hidden and restarted", [](TScreenSession& s) {
           ClickButton(s, QStringLiteral("OK"));
           s.Key(QStringLiteral("F9"));
           ASSERT_TRUE(s.Quit());
           ASSERT_TRUE(QFile::exists(s.UserSettingsFile()));
           ASSERT_FALSE(QFile::exists(s.SettingsFile()));
           ASSERT_TRUE(s.Start({s.Data()})) << s.Error().toStdString();
         },
         [](TScreenSession& s) {
           EXPECT_TRUE(Windows(s, QStringLiteral("QMessageBox")).empty()) << "told a second time";
           EXPECT_FALSE(s.Ask(QStringLiteral("widget panTreemap"))[QStringLiteral("visible")].toBool())
               << "the setting was lost";
         }},
        {"folder writable again", [](TScreenSession& s) { TScreenSession::Share(s.Folder()); }}},
       true},

      {"RestartAsRootThatFails", [](TScreenSession&) { return QStringList{}; },
       {{"refused", [](TScreenSession& s) {
           // A pkexec that answers as when the user dismisses its prompt.
           const QString fake = s.BinFolder() + QStringLiteral("/pkexec");
           QFile script(fake);
           ASSERT_TRUE(script.open(QIODevice::WriteOnly));
           script.write("#!/bin/sh\nexit 126\n");
           script.close();
           script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                 QFileDevice::ReadOther | QFileDevice::ExeOther);
           // The root bar shows only for a target read through its device, which this
           // machine need not have: the Options entry restarts just as its button does.
           ChooseFromMenu(s, QStringLiteral("Options1"), QStringLiteral("actRunAsAdmin"));
         },
         ExpectMessageBox, kUnderABox},
        {"missing", [](TScreenSession& s) {
           ClickButton(s, QStringLiteral("OK"));
           ASSERT_TRUE(QFile::remove(s.BinFolder() + QStringLiteral("/pkexec")));
           // The entry stayed ticked after the failed restart: off, then on again.
           ChooseFromMenu(s, QStringLiteral("Options1"), QStringLiteral("actRunAsAdmin"));
           ChooseFromMenu(s, QStringLiteral("Options1"), QStringLiteral("actRunAsAdmin"));
         },
         ExpectMessageBox, kUnderABox},
        {"told", [](TScreenSession& s) { ClickButton(s, QStringLiteral("OK")); }}},
       true},

      {"LanguageSwitchKeepsTheView",
       [](TScreenSession& s) {
         ShareShippedLanguages(s);
         AddManyFolders(s);
         return ScanData(s);
       },
       {{"arranged", [](TScreenSession& s) {
           s.Click(HeaderCell(s, QStringLiteral("vst"), 0).center());  // by name
           ClickRow(s, s.Data() + QStringLiteral("/many"));
           s.Key(QStringLiteral("Right End"));  // opened, and down to its last folder
         },
         [keptBefore](TScreenSession& s) {
           EXPECT_NE(TreeState(s)[QStringLiteral("offset")].toInt(), 0) << "the tree did not scroll";
           *keptBefore = KeptState(s);
         }},
        {"German", [](TScreenSession& s) { ChooseLanguage(s, QStringLiteral("d")); },
         [keptBefore](TScreenSession& s) {
           EXPECT_EQ(s.Ask(QStringLiteral("widget btnScan"))[QStringLiteral("text")].toString(),
                     QStringLiteral("Einlesen"));
           EXPECT_EQ(Json(KeptState(s)), Json(*keptBefore));
           EXPECT_TRUE(StatusText(s).startsWith(QStringLiteral("Einlesen abgeschlossen"))) << StatusText(s).toStdString();
         }},
        {"scanned again", [](TScreenSession& s) { s.Key(QStringLiteral("F5")); },
         [keptBefore](TScreenSession& s) {
           EXPECT_TRUE(State(s)[QStringLiteral("loaded")].toBool());
           EXPECT_TRUE(s.Ask(QStringLiteral("row vst ") + s.Data())[QStringLiteral("found")].toBool())
               << "another target was scanned";
           EXPECT_EQ(State(s)[QStringLiteral("target")].toString(), (*keptBefore)[QStringLiteral("target")].toString());
         }},
        {"English again", [](TScreenSession& s) { ChooseLanguage(s, QStringLiteral("e")); },
         [](TScreenSession& s) {
           EXPECT_TRUE(StatusText(s).startsWith(QStringLiteral("Scan complete"))) << StatusText(s).toStdString();
           const QJsonArray panels = s.Ask(QStringLiteral("widget sbTree"))[QStringLiteral("panels")].toArray();
           ASSERT_FALSE(panels.isEmpty());
           EXPECT_TRUE(panels[0][QStringLiteral("text")].toString().startsWith(QStringLiteral("Selected Files")))
               << panels[0][QStringLiteral("text")].toString().toStdString();
         }}}},

      {"NtfsImageThroughTheTargetList",
       [image](TScreenSession& s) {
         *image = WriteNtfsImage(s);
         QFile notes(s.Folder() + QStringLiteral("/notes.txt"));
         EXPECT_TRUE(notes.open(QIODevice::WriteOnly));
         notes.write(QByteArray(4096, 'n'));
         notes.close();
         TScreenSession::Share(notes.fileName());
         return ScanData(s);
       },
       {scanned,
        {"image opened", [image](TScreenSession& s) { OpenThroughTheDumpEntry(s, *image); },
         [image](TScreenSession& s) {
           EXPECT_TRUE(State(s)[QStringLiteral("loaded")].toBool());
           EXPECT_TRUE(TypesHold(s, QStringLiteral(".jpg"))) << "the image's files are not shown";
           EXPECT_TRUE(ShowsWithEllipsis(State(s)[QStringLiteral("target")].toString(), *image));
         }},
        {"neither a dump nor an image", [](TScreenSession& s) {
           OpenThroughTheDumpEntry(s, s.Folder() + QStringLiteral("/notes.txt"));
         },
         [image](TScreenSession& s) {
           EXPECT_TRUE(StatusText(s).contains(QStringLiteral("notes.txt"))) << StatusText(s).toStdString();
           EXPECT_TRUE(TypesHold(s, QStringLiteral(".jpg"))) << "the previous results are gone";
           EXPECT_TRUE(ShowsWithEllipsis(State(s)[QStringLiteral("target")].toString(), *image));
           EXPECT_EQ(s.Ask(QStringLiteral("widget lblDriveSerial"))[QStringLiteral("text")].toString(), *image);
           ExpectStatusReadWhole(s);
         }}}},

      {"StatusTextsReadWhole",
       [](TScreenSession& s) {
         // A folder the program may not read, with a name as long as an archive's.
         const QString locked = s.Data() + u'/' + QString(150, u'q');
         EXPECT_TRUE(QDir().mkpath(locked));
         QFile::setPermissions(locked, QFileDevice::Permissions());
         return ScanData(s);
       },
       {{"scanned", {}, [](TScreenSession& s) {
           EXPECT_TRUE(StatusText(s).contains(QString(150, u'q'))) << StatusText(s).toStdString();
           // The line (with its link to the details) reaches the drive-space figures.
           EXPECT_GE(s.WidgetRect(QStringLiteral("lblStatusDetails")).right() + 30,
                     s.WidgetRect(QStringLiteral("lblSelection")).left());
           ExpectStatusReadWhole(s);
         }},
        {"warnings read", [](TScreenSession& s) { ClickWidget(s, QStringLiteral("lblStatusDetails")); },
         [](TScreenSession& s) {
           const std::vector<QJsonObject> boxes = Windows(s, QStringLiteral("QMessageBox"));
           ASSERT_EQ(boxes.size(), 1u);
           EXPECT_TRUE(boxes.front()[QStringLiteral("text")].toString().contains(QString(150, u'q')));
         },
         kUnderABox},
        {"closed", [](TScreenSession& s) { ClickButton(s, QStringLiteral("OK")); }}},
       true},

      {"NarrowWindow",
       [](TScreenSession& s) {
         WriteSettings(s, QStringLiteral("FormWidth=960\nFormHeight=600\n"));
         return ScanData(s);
       },
       {{"scanned", {}, [remembered](TScreenSession& s) {
           EXPECT_LE(ClientRect(s).width(), 960);
           *remembered = s.WidgetRect(QStringLiteral("panTreemap"));
         }},
        {"taller", [](TScreenSession& s) { s.ResizeWindow({960, 900}); },
         [remembered](TScreenSession& s) {
           EXPECT_GE(ClientRect(s).height(), 850);
           // Of 300 pixels more the map takes its part, as the tree does.
           EXPECT_GE(s.WidgetRect(QStringLiteral("panTreemap")).height(), remembered->height() + 60);
         }},
        {"file view", [](TScreenSession& s) { ClickTab(s, 1); }}}},

      {"KeyboardAfterScan", ScanData,
       {{"scanned", {}, ExpectRootRowCurrent},
        {"scanned from the keyboard", [](TScreenSession& s) { s.Key(QStringLiteral("F5")); }, ExpectRootRowCurrent},
        {"down a row", [](TScreenSession& s) { s.Key(QStringLiteral("Down")); },
         [](TScreenSession& s) {
           const QString focused = TreeState(s)[QStringLiteral("focused")].toString();
           EXPECT_TRUE(focused.startsWith(s.Data() + u'/')) << focused.toStdString();
         }}}},

      // The numbers widen their columns after a scan; the type name gives way, so the
      // file count stays in the pane, after a removal and after a restart too.
      {"FileTypeColumnsStayInView",
       [](TScreenSession& s) {
         WriteSettings(s, QStringLiteral("extcol0width=180\n"));
         return ScanData(s);
       },
       {{"scanned", {}, ExpectTypeColumnsInView},
        {"removed", [](TScreenSession& s) {
           const QString big = s.Data() + QStringLiteral("/big.iso");
           ClickRow(s, big);
           // The key acts on the selection: it waits for the click to have made it.
           s.WaitFor([&] { return TreeState(s)[QStringLiteral("selected")].toArray() == QJsonArray{big}; });
           s.Key(QStringLiteral("shift+Delete"));
           ClickButton(s, QStringLiteral("Yes"));
           ASSERT_TRUE(s.WaitFor([&] { return !TypesCountBigFile(s); })) << "the table kept the removed file";
         },
         ExpectTypeColumnsInView},
        {"restarted", [](TScreenSession& s) {
           ASSERT_TRUE(s.Quit());
           ASSERT_TRUE(s.Start({s.Data()})) << s.Error().toStdString();
         },
         ExpectTypeColumnsInView}}},

      // A file-type pane the user narrowed below its figures keeps that width over a
      // restart, as the rest of the layout does.
      {"NarrowedTypePaneKeptOverARestart",
       [](TScreenSession& s) {
         AddHugeSparseFile(s);
         return ScanData(s);
       },
       {{"bytes", [](TScreenSession& s) { ChooseUnit(s, "actDisplayBytes"); },
         [](TScreenSession& s) {
           EXPECT_GT(s.WidgetRect(QStringLiteral("panExt")).width(), 488) << "the pane did not widen for its figures";
         }},
        {"narrowed", [remembered](TScreenSession& s) {
           const QRect pane = s.WidgetRect(QStringLiteral("panExt"));
           const QPoint edge(pane.left() - 3, pane.center().y());
           s.Drag(edge, edge + QPoint(pane.width() - 326, 0));
           *remembered = s.WidgetRect(QStringLiteral("panExt"));
         },
         [remembered](TScreenSession&) { EXPECT_NEAR(remembered->width(), 326, 3) << "the pane's edge did not move"; }},
        {"restarted", [remembered](TScreenSession& s) {
           ASSERT_TRUE(s.Quit());
           EXPECT_EQ(StoredKey(s, QStringLiteral("panExt_Width")), QString::number(remembered->width()));
           ASSERT_TRUE(s.Start({s.Data()})) << s.Error().toStdString();
         },
         [remembered](TScreenSession& s) {
           EXPECT_TRUE(State(s)[QStringLiteral("loaded")].toBool());
           EXPECT_EQ(s.WidgetRect(QStringLiteral("panExt")).width(), remembered->width()) << "the pane widened again";
         }}}},

      // The path under the pointer belongs to the results it was read from: a new scan,
      // started from the keyboard with the pointer resting on the tree, takes it away.
      {"PointedPathGoesWithTheResults", ScanData,
       {scanned,
        {"pointer on a row", [](TScreenSession& s) {
           const QRect row = RowRect(s, s.Data() + QStringLiteral("/readme.md"));
           ASSERT_FALSE(row.isNull());
           s.Hover(QPoint(row.left() + 80, row.center().y()));
           s.WaitFor([&] { return !Panel(s, QStringLiteral("sbTree"), 1).isEmpty(); });
         },
         [](TScreenSession& s) {
           EXPECT_EQ(Panel(s, QStringLiteral("sbTree"), 1), s.Data() + QStringLiteral("/readme.md"));
         }},
        {"removed outside and scanned again", [](TScreenSession& s) {
           ASSERT_TRUE(QFile::remove(s.Data() + QStringLiteral("/readme.md")));
           s.Key(QStringLiteral("F5"));
         },
         [](TScreenSession& s) {
           EXPECT_TRUE(State(s)[QStringLiteral("loaded")].toBool());
           EXPECT_NE(Panel(s, QStringLiteral("sbTree"), 1), s.Data() + QStringLiteral("/readme.md"))
               << "the status names a file the new results do not hold";
         }}}},

      // A folder another file system is mounted on shows no figures, and its hint says why.
      {"MountPointShowsItsHint",
       [mount](TScreenSession& s) {
         *mount = std::make_unique<TMountedFolder>(s.Data() + QStringLiteral("/mnt"));
         return ScanData(s);
       },
       {scanned,
        {"pointer on the mount point", [mount](TScreenSession& s) {
           if (!(*mount)->Mounted()) GTEST_SKIP() << "no file system can be mounted here";
           const QRect row = RowRect(s, s.Data() + QStringLiteral("/mnt"));
           ASSERT_FALSE(row.isNull());
           s.Hover(QPoint(row.left() + 80, row.center().y()));
           s.WaitFor([&] { return !Windows(s, QStringLiteral("QWidget")).empty(); });
         },
         [mount](TScreenSession& s) {
           if (!(*mount)->Mounted()) return;
           const std::vector<QJsonObject> hints = Windows(s, QStringLiteral("QWidget"));
           ASSERT_EQ(hints.size(), 1u) << "no hint on the mount point";
           const QJsonArray r = hints.front()[QStringLiteral("global")].toArray();
           const QRect row = RowRect(s, s.Data() + QStringLiteral("/mnt"));
           EXPECT_NEAR(r[1].toInt(), row.bottom(), 30) << "the hint is not below the row";
         },
         kAtRest | kNoClipping},
        {"unmounted", [mount](TScreenSession&) { (*mount)->Unmount(); }, {}, kNoClipping}}},

      // German throughout: a word of its own for each column and figure, every title
      // whole, Qt's own dialogs in German, the file-type table in the dark with flat
      // swatches as the map's cells are.
      {"GermanThroughout",
       [](TScreenSession& s) {
         ShareShippedLanguages(s);
         WriteSettings(s, QStringLiteral("language=de\nuitheme=2\nGradientEnabled=0\n"));
         return ScanData(s);
       },
       {{"scanned", {}, [](TScreenSession& s) {
           const QStringList tree = Titles(s, QStringLiteral("vst"));
           ASSERT_EQ(tree.size(), 9);
           EXPECT_EQ(QSet<QString>(tree.begin(), tree.end()).size(), tree.size())
               << "two columns share a title: " << tree.join(u'|').toStdString();
           EXPECT_NE(s.Ask(QStringLiteral("widget lblSpace_Used"))[QStringLiteral("text")].toString().chopped(1),
                     tree[8])
               << "Allocated and Space Used share a word";
           ExpectTitlesWhole(s, QStringLiteral("vst"));
           ExpectTitlesWhole(s, QStringLiteral("vstExt"));
           // Dates in German: "13.12.26 21:55:00".
           const QRegularExpression germanDate(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
           const QJsonArray texts = s.Ask(QStringLiteral("texts vst"))[QStringLiteral("texts")].toArray();
           EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                   [&](const QJsonValue& text) { return germanDate.match(text.toString()).hasMatch(); }))
               << "no date in German";
         }},
        {"sorted by items", [](TScreenSession& s) { s.Click(HeaderCell(s, QStringLiteral("vst"), 7).center()); },
         [](TScreenSession& s) { ExpectTitlesWhole(s, QStringLiteral("vst")); }},
        {"save dialog", [](TScreenSession& s) {
           ChooseFromMenu(s, QStringLiteral("File1"), QStringLiteral("actExport"));
           s.WaitFor([&] { return ADialogIsActive(s); });
         },
         [](TScreenSession& s) {
           const std::vector<QJsonObject> dialogs = Windows(s, QStringLiteral("QFileDialog"));
           ASSERT_EQ(dialogs.size(), 1u) << "no file dialog";
           EXPECT_EQ(dialogs.front()[QStringLiteral("title")].toString(), QStringLiteral("Speichern unter"));
           EXPECT_TRUE(ButtonTexts(dialogs.front()).contains(QStringLiteral("Abbrechen")))
               << ButtonTexts(dialogs.front()).join(u'|').toStdString();
         },
         kUnderABox},
        {"closed", [](TScreenSession& s) { s.Key(QStringLiteral("Escape")); }},
        {"language dialog", [](TScreenSession& s) {
           ChooseFromMenu(s, QStringLiteral("Options1"), QStringLiteral("actLanguage"));
           s.WaitFor([&] { return ADialogIsActive(s); });
         },
         [](TScreenSession& s) {
           EXPECT_EQ(s.Ask(QStringLiteral("widget cbLanguage"))[QStringLiteral("shown")].toString(),
                     QStringLiteral("Deutsch (de)"));
         },
         kUnderABox},
        {"language kept", [](TScreenSession& s) { s.Key(QStringLiteral("Escape")); }}}},

      // One minimum, 960 x 250, whatever the panels hold: every page fits it. At 960
      // pixels a file-type pane the user made wide gives way so the tree keeps its number
      // columns, and it takes its width back when the window widens again.
      {"SmallestWindowKeepsItsPanesAndNumbers",
       [](TScreenSession& s) {
         WriteSettings(s, QStringLiteral("panExt_Width=600\n"));
         return ScanData(s);
       },
       {scanned,
        {"at its smallest", [](TScreenSession& s) { s.ResizeWindow({400, 120}); },
         [](TScreenSession& s) {
           EXPECT_EQ(s.Ask(QStringLiteral("geometry"))[QStringLiteral("minimum")].toArray(), (QJsonArray{960, 250}));
           EXPECT_EQ(ClientRect(s).size(), QSize(960, 250));
         }},
        {"file view at its smallest", [](TScreenSession& s) { ClickTab(s, 1); }},
        {"about at its smallest", [](TScreenSession& s) { ClickTab(s, 2); }},
        {"960 wide", [](TScreenSession& s) {
           ClickTab(s, 0);
           s.ResizeWindow({960, 700});
         },
         [](TScreenSession& s) {
           ASSERT_EQ(ClientRect(s).width(), 960);
           const QRect tree = s.WidgetRect(QStringLiteral("vst"));
           for (const int column : {1, 2})  // % of Parent and Size
             EXPECT_LE(HeaderCell(s, QStringLiteral("vst"), column).right(), tree.right()) << "column " << column;
           EXPECT_LT(s.WidgetRect(QStringLiteral("panExt")).width(), 600) << "the file-type pane did not give way";
         }},
        {"wide again", [](TScreenSession& s) { s.ResizeWindow({1400, 800}); },
         [](TScreenSession& s) { EXPECT_EQ(s.WidgetRect(QStringLiteral("panExt")).width(), 600); }}}},

      // The pane sizes a restart restores are the ones stored, and the next close stores
      // them again as they were, not the width the tree made the pane give it.
      {"StoredPaneSizesComeBack",
       [](TScreenSession& s) {
         WriteSettings(s, QStringLiteral("panTreemap_Height=224\npanExt_Width=488\n"));
         return ScanData(s);
       },
       {{"scanned", {}, ExpectStoredPaneSizes},
        {"restarted", [](TScreenSession& s) {
           ASSERT_TRUE(s.Quit());
           EXPECT_EQ(StoredKey(s, QStringLiteral("panExt_Width")), QStringLiteral("488"));
           EXPECT_EQ(StoredKey(s, QStringLiteral("panTreemap_Height")), QStringLiteral("224"));
           ASSERT_TRUE(s.Start({s.Data()})) << s.Error().toStdString();
         },
         ExpectStoredPaneSizes}}},

      // A file removed while the file list's page is shown is gone from the file-type
      // table and the map when the tree's page comes back.
      {"RemovedWhileTheFileListIsShown", ScanData,
       {scanned,
        {"file view", [](TScreenSession& s) { ClickTab(s, 1); }},
        {"removed outside", [](TScreenSession& s) {
           const auto listStatus = [&s] {
             return QJsonDocument(s.Ask(QStringLiteral("widget sbFiles"))[QStringLiteral("panels")].toArray()).toJson();
           };
           const QByteArray before = listStatus();
           ASSERT_TRUE(QFile::remove(s.Data() + QStringLiteral("/big.iso")));
           // The list's count and total follow the removal once the window has taken it in.
           ASSERT_TRUE(s.WaitFor([&] { return listStatus() != before; })) << "the removal was not taken in";
         }},
        {"tree view again", [](TScreenSession& s) { ClickTab(s, 0); }, ExpectBigFileGone}}},

      // Another unit fits the number columns again: bytes are shown whole, the type names
      // keep their share, and back in the first unit the columns give the room back;
      // the widths fitted for a unit are not stored as the user's.
      {"NumbersFitEveryUnit",
       [](TScreenSession& s) {
         AddHugeSparseFile(s);
         return ScanData(s);
       },
       {scanned,
        {"bytes", [](TScreenSession& s) { ChooseFromMenu(s, QStringLiteral("Options1"), QStringLiteral("actDisplayBytes")); },
         [remembered](TScreenSession& s) {
           ExpectNoNumberCut(s);
           ExpectTypeNamesReadable(s);
           EXPECT_TRUE(s.Ask(QStringLiteral("row vst ") + s.Data())[QStringLiteral("found")].toBool());
           const QJsonArray texts = s.Ask(QStringLiteral("texts vst"))[QStringLiteral("texts")].toArray();
           EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const QJsonValue& text) {
             return text.toString() == QStringLiteral("1,141,239,231,104");
           })) << "the huge file's size in bytes is not shown whole";
           *remembered = HeaderCell(s, QStringLiteral("vst"), 2);
         }},
        {"dynamic again", [](TScreenSession& s) {
           ChooseFromMenu(s, QStringLiteral("Options1"), QStringLiteral("actDisplayDynamic"));
         },
         [remembered](TScreenSession& s) {
           ExpectTypeNamesReadable(s);
           EXPECT_LT(HeaderCell(s, QStringLiteral("vst"), 2).width(), remembered->width()) << "Size kept its room";
         }},
        {"bytes stored", [remembered](TScreenSession& s) {
           ChooseFromMenu(s, QStringLiteral("Options1"), QStringLiteral("actDisplayBytes"));
           ASSERT_TRUE(s.Quit());
           EXPECT_LT(StoredKey(s, QStringLiteral("col2width")).toInt(), remembered->width());
           EXPECT_GT(StoredKey(s, QStringLiteral("extcol0width")).toInt(), 10);
           ASSERT_TRUE(s.Start({s.Data()})) << s.Error().toStdString();
         },
         // A start in bytes after a big scan: the numbers widen, the type names stay readable.
         [](TScreenSession& s) {
           ExpectNoNumberCut(s);
           ExpectTypeNamesReadable(s);
         }}}},

      // A command that cannot run is greyed alike in the menu bar and the context menu,
      // and its key says why; F1 without a browser says where the manual is.
      {"GreyedCommandsSayWhy", ScanData,
       // The key goes to the tree, which takes the keyboard as a scan's last step; a key
       // that came before would reach the target's text field, which keeps its keys.
       {{"scanned", {}, ExpectRootRowCurrent},
        {"reselect child's key", [](TScreenSession& s) { s.Key(QStringLiteral("F7")); },
         [](TScreenSession& s) {
           EXPECT_TRUE(Windows(s, QStringLiteral("QMessageBox")).empty()) << "a box for a greyed key";
           EXPECT_TRUE(s.Ask(QStringLiteral("widget sbTree"))[QStringLiteral("message")].toString().contains(
               QStringLiteral("Select Parent")));
         }},
        {"zoomed in and out", [](TScreenSession& s) {
           ClickRow(s, s.Data() + QStringLiteral("/docs"));
           s.Key(QStringLiteral("F10"));
           s.Key(QStringLiteral("F11"));
         },
         [](TScreenSession& s) {
           EXPECT_FALSE(s.Ask(QStringLiteral("widget sbUnzoom"))[QStringLiteral("visible")].toBool());
         }},
        {"file menu", [](TScreenSession& s) {
           s.Click(s.MenuEntryRect(QStringLiteral("MainMenu1"), QStringLiteral("File1")).center());
           s.WaitFor([&] { return !Windows(s, QStringLiteral("QMenu")).empty(); });
         },
         [](TScreenSession& s) {
           for (const char* greyed : {"actUnzoom", "actReselectChild"})
             EXPECT_FALSE(s.MenuEntryRect(QStringLiteral("File1"), QLatin1String(greyed)).isNull()) << greyed;
           EXPECT_FALSE(OpenMenuEntry(s, QStringLiteral("Unzoom Treemap"))[QStringLiteral("enabled")].toBool(true));
           EXPECT_FALSE(OpenMenuEntry(s, QStringLiteral("Reselect Child"))[QStringLiteral("enabled")].toBool(true));
           EXPECT_TRUE(OpenMenuEntry(s, QStringLiteral("Zoom Treemap"))[QStringLiteral("enabled")].toBool());
         },
         kUnderABox},
        {"treemap's context menu", [](TScreenSession& s) {
           s.Key(QStringLiteral("Escape"));
           const QRect map = s.WidgetRect(QStringLiteral("pbTreemap"));
           s.Click(QPoint(map.left() + map.width() / 4, map.top() + map.height() / 2), 3);
           s.WaitFor([&] { return !Windows(s, QStringLiteral("QMenu")).empty(); });
         },
         [](TScreenSession& s) {
           const QJsonObject unzoom = OpenMenuEntry(s, QStringLiteral("Unzoom Treemap"));
           ASSERT_FALSE(unzoom.isEmpty()) << "no Unzoom in the treemap's menu";
           EXPECT_FALSE(unzoom[QStringLiteral("enabled")].toBool(true));
         },
         kUnderABox},
        {"help in the search box", [](TScreenSession& s) {
           s.Key(QStringLiteral("Escape"));
           ClickTab(s, 1);
           ClickWidget(s, QStringLiteral("edFileSearch"));
           s.Key(QStringLiteral("F1"));
         },
         [](TScreenSession& s) { ExpectMessageSays(s, QStringLiteral("manual.html")); }, kUnderABox},
        {"told", [](TScreenSession& s) { ClickButton(s, QStringLiteral("OK")); }}}},
  };
}

class RealScreen : public ::testing::TestWithParam<TCase> {};

TEST_P(RealScreen, KeepsItsInvariants) { RunRealScreenCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, RealScreen, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TCase>& info) { return info.param.Name; });

}  // namespace
