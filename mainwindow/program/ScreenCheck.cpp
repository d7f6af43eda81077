#include "mainwindow/program/ScreenCheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <deque>
#include <cstdio>
#include <memory>
#include <string_view>
#include <thread>
#include <utility>

#include "mainwindow/gridview/TreeGridView.h"
#include "mainwindow/gridview/ViewHeader.h"
#include "mainwindow/program/ScreenCompare.h"
#include "mainwindow/program/TextClipProbe.h"
#include "mainwindow/scan/ScanPickers.h"
#include "mainwindow/scan/TargetComboBox.h"
#include "mainwindow/shared/WindowSeams.h"
#include "mainwindow/shared/ElidedLabel.h"
#include "mainwindow/treemap/ExtNodeData.h"
#include "mainwindow/treemap/FolderTreeTreemap.h"
#include "mainwindow/treemap/TreemapPane.h"
#include "mainwindow/views/ResultViews.h"
#include "mainwindow/views/TreeLoading.h"
#include "mainwindow/window/MainWindow.h"
#include "platform/Files.h"
#include "platform/toolkit/NativePath.h"
#include "scan/MftRecord.h"
#include "scan/NtfsFiles.h"
#include "treegrid/GridColumns.h"
#include "treegrid/GridHeader.h"

namespace veltrum::mainwindow {
namespace {

QJsonArray RectJson(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }
QJsonArray RectJson(const QRectF& rect) { return RectJson(rect.toAlignedRect()); }

QRect GlobalRect(const QWidget& widget, const QRect& local) {
  return QRect(widget.mapToGlobal(local.topLeft()), local.size());
}

// The text a widget shows: an eliding label's shown text, a combo's shown entry.
QString ShownText(const QWidget& widget) {
  if (const auto* elided = dynamic_cast<const TElidedLabel*>(&widget)) return elided->ShownText();
  if (const auto* targets = dynamic_cast<const TTargetComboBox*>(&widget)) return targets->ShownText();
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) return label->text();
  if (const auto* combo = qobject_cast<const QComboBox*>(&widget)) return combo->currentText();
  if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) return button->text();
  return {};
}

// A menu bar's or menu's entries by name (a submenu's entry by the submenu's name), with
// where they are on the screen.
QJsonArray MenuEntries(const QWidget& widget) {
  QJsonArray entries;
  const auto* bar = qobject_cast<const QMenuBar*>(&widget);
  const auto* menu = qobject_cast<const QMenu*>(&widget);
  if (bar == nullptr && menu == nullptr) return entries;
  for (QAction* action : widget.actions()) {
    if (!action->isVisible() || action->isSeparator()) continue;
    const QRect place = bar ? bar->actionGeometry(action) : menu->actionGeometry(action);
    entries << QJsonObject{
        {QStringLiteral("name"), action->menu() ? action->menu()->objectName() : action->objectName()},
        {QStringLiteral("text"), action->text()},
        {QStringLiteral("enabled"), action->isEnabled()},
        {QStringLiteral("global"), RectJson(GlobalRect(widget, place))}};
  }
  return entries;
}

// Where a tree view stands: sort, scroll offset, the current row and the selection (rows
// by full path), and whether it has the keyboard focus.
QJsonObject TreeViewState(TTreeGridView& tree) {
  auto pathOf = [&tree](grid::PGridNode node) {
    const TTreeNodeData* data = node ? NodeData(tree, node) : nullptr;
    return data && data->MFTRecord ? QString::fromStdU16String(scan::GetFullPath(data->MFTRecord)) : QString();
  };
  QJsonArray selected;
  for (grid::PGridNode node : tree.GetSortedSelection(false)) selected << pathOf(node);
  // Where the focused row's content begins: its icon, then its name.
  const grid::PGridNode focused = tree.FocusedNode();
  const QRect name = focused ? tree.GetDisplayRect(focused, tree.Header().MainColumn(), true) : QRect();
  return {{QStringLiteral("sort"), QJsonArray{tree.SortColumn(), tree.SortDescending()}},
          {QStringLiteral("offset"), tree.OffsetY()},
          {QStringLiteral("offsetX"), tree.EffectiveOffsetX()},
          {QStringLiteral("focused"), pathOf(focused)},
          {QStringLiteral("name"), RectJson(GlobalRect(*tree.viewport(), name))},
          {QStringLiteral("selected"), selected},
          {QStringLiteral("focus"), tree.hasFocus()}};
}

// The panels of a status bar in order, with what each shows.
QJsonArray StatusPanels(const QStatusBar& bar) {
  QJsonArray panels;
  for (const TElidedLabel* panel : bar.findChildren<TElidedLabel*>(Qt::FindDirectChildrenOnly))
    panels << QJsonObject{{QStringLiteral("text"), panel->text()}, {QStringLiteral("shown"), panel->ShownText()}};
  return panels;
}

QWidget* FindWidget(const QString& name) {
  QWidget* hidden = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    QList<QWidget*> candidates = top->findChildren<QWidget*>(name);
    if (top->objectName() == name) candidates.prepend(top);
    for (QWidget* widget : candidates) {
      if (widget->isVisible()) return widget;
      if (hidden == nullptr) hidden = widget;
    }
  }
  return hidden;
}

class TScreenCheck : public QObject {
 public:
  explicit TScreenCheck(TfrmVeltrumMain& window)
      : QObject(&window), window_(window), notifier_(0, QSocketNotifier::Read, this) {
    input_.open(stdin, QIODevice::ReadOnly | QIODevice::Unbuffered);
    connect(&notifier_, &QSocketNotifier::activated, this, &TScreenCheck::ReadQuestions);
    // A blinking caret would differ between the screen and a render a moment later.
    QApplication::setCursorFlashTime(0);
    window_.Seams().AfterScanProgress = [hold = holdNextScan_](const scan::TNTFS_FILES& engine) {
      HoldUntilCancelled(*hold, engine);
    };
    window_.Seams().AfterTreemapDrawn = [this] { HoldWhileFileExists(std::exchange(holdNextDrawing_, {})); };
  }

 private:
  void ReadQuestions() {
    notifier_.setEnabled(false);
    char chunk[4096];
    const qint64 read = input_.read(chunk, sizeof chunk);
    if (read <= 0) return;  // the asker is gone: no more questions, and no busy loop
    pending_.append(chunk, read);
    for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
      const QString question = QString::fromUtf8(pending_.left(end)).trimmed();
      pending_.remove(0, end + 1);
      if (question == u"sync") {
        AnswerAfterInput();
      } else {
        WriteAnswer(Answer(question));
      }
    }
    notifier_.setEnabled(true);
  }

  // Input sent through the X server before this question has reached the window when the
  // answer comes: the round trip puts its events in the queue, and the answer waits for
  // the next pass of the event loop, which delivers them first (a dialog's loop as well).
  void AnswerAfterInput() {
    QGuiApplication::sync();
    QTimer::singleShot(0, this, [] { WriteAnswer({{QStringLiteral("synced"), true}}); });
  }

  static void WriteAnswer(const QJsonObject& answer) {
    const QByteArray text = QJsonDocument(answer).toJson(QJsonDocument::Compact);
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }

  // "hold": the next scan stops at its first progress report, once some folders are
  // read, until it is cancelled (a minute at most), so that a cancel lands part way
  // however fast the machine lists folders.
  static void HoldUntilCancelled(std::atomic<bool>& hold, const scan::TNTFS_FILES& engine) {
    if (!hold.exchange(false)) return;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!engine.FCancelled.load() && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // "holddraw FILE": the next treemap drawing keeps the window busy once it is drawn, as
  // a large one does, while FILE exists (a minute at most), so that keys typed meanwhile
  // wait in the queue until the asker removes it.
  static void HoldWhileFileExists(const QString& file) {
    if (file.isEmpty()) return;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    const std::string native = platform::NativePath(file);
    while (platform::KindOf(native) != platform::FileKind::Missing && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  QJsonObject Answer(const QString& question) {
    const QString verb = question.section(u' ', 0, 0);
    const QString rest = question.section(u' ', 1);
    if (verb == u"hold") {
      holdNextScan_->store(true);
      return {{QStringLiteral("held"), true}};
    }
    if (verb == u"holddraw") {
      holdNextDrawing_ = rest;
      return {{QStringLiteral("held"), !rest.isEmpty()}};
    }
    if (verb == u"pickfolder") return PickFolder(rest);
    if (verb == u"state") return State();
    if (verb == u"geometry") return Geometry();
    if (verb == u"widget") return Widget(rest);
    if (verb == u"row") return Row(rest.section(u' ', 0, 0), rest.section(u' ', 1));
    if (verb == u"compare") return Compare(rest.section(u' ', 0, 0), rest.section(u' ', 1));
    if (verb == u"clipped") return Clipped();
    if (verb == u"elided") return Elided();
    if (verb == u"texts") return Texts(rest);
    if (verb == u"treemap") return Treemap(rest);
    if (verb == u"types") return Types();
    if (verb == u"windows") return Windows();
    if (verb == u"shot") return Shot(rest);
    return {{QStringLiteral("error"), QStringLiteral("unknown question: ") + question}};
  }

  // "pickfolder HEX": the next folder picker answers with the folder whose path has
  // those bytes, as if it had been chosen there. Qt's picker can show no name that is
  // not UTF-8, and takes a typed quote or tab for something else.
  QJsonObject PickFolder(const QString& hex) {
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    if (bytes.isEmpty()) return {{QStringLiteral("picked"), false}};
    if (!pickerInstalled_) {
      pickerInstalled_ = true;
      TScanPickers pickers = ScanPickers();
      pickers.SelectFolder = [picked = pickedFolders_, dialog = pickers.SelectFolder](
                                 QWidget* parent, const QString& caption, const QString& start) {
        if (picked->empty()) return dialog(parent, caption, start);
        const QString folder = picked->front();
        picked->pop_front();
        return folder;
      };
      SetScanPickers(std::move(pickers));
    }
    pickedFolders_->push_back(platform::PathFromNative(std::string_view(bytes.constData(), std::size_t(bytes.size()))));
    return {{QStringLiteral("picked"), true}};
  }

  QJsonObject State() const {
    QJsonArray timers;
    for (const QTimer* timer : window_.findChildren<QTimer*>()) {
      if (timer->isActive() && !timer->objectName().isEmpty()) timers << timer->objectName();
    }
    return {{QStringLiteral("busy"), window_.Busy()},
            {QStringLiteral("loaded"), window_.Views().TreeLoaded()},
            {QStringLiteral("active"), window_.isActiveWindow()},
            {QStringLiteral("status"), ShownText(*window_.lblStatus)},
            {QStringLiteral("target"), window_.cbDrive->ShownText()},
            {QStringLiteral("page"), window_.pageTabs->currentIndex()},
            // Some window of the program has the keyboard (none while the window manager
            // moves it from a closed box back to the window).
            {QStringLiteral("keyboard"), QApplication::activeWindow() != nullptr},
            {QStringLiteral("timers"), timers}};
  }

  // The frame as the window manager draws it now. A widget keeps the frame's extents it
  // saw at its last move or resize, and a window manager may change them after that
  // (maximizing drops the borders): the native window reads them afresh.
  QRect Frame() const {
    const QWindow* native = window_.windowHandle();
    return native ? native->frameGeometry() : window_.frameGeometry();
  }

  QJsonObject Geometry() const {
    const QScreen* screen = window_.screen();
    return {{QStringLiteral("visible"), window_.isVisible()},
            {QStringLiteral("frame"), RectJson(Frame())},
            {QStringLiteral("client"), RectJson(window_.geometry())},
            {QStringLiteral("maximized"), window_.isMaximized()},
            {QStringLiteral("minimum"), QJsonArray{window_.minimumWidth(), window_.minimumHeight()}},
            {QStringLiteral("available"), RectJson(screen ? screen->availableGeometry() : QRect())},
            {QStringLiteral("window"), QString::number(window_.winId())}};
  }

  QJsonObject Widget(const QString& name) const {
    const QWidget* widget = FindWidget(name);
    if (widget == nullptr) return {{QStringLiteral("found"), false}};
    QJsonObject answer{{QStringLiteral("found"), true},
                       {QStringLiteral("visible"), widget->isVisible()},
                       {QStringLiteral("global"), RectJson(GlobalRect(*widget, widget->rect()))},
                       {QStringLiteral("text"), widget->property("text").toString()},
                       {QStringLiteral("shown"), ShownText(*widget)},
                       {QStringLiteral("enabled"), widget->isEnabled()}};
    if (const auto* pages = qobject_cast<const QTabWidget*>(widget)) {
      QJsonArray tabs;
      for (int i = 0; i < pages->count(); ++i)
        tabs << RectJson(GlobalRect(*pages->tabBar(), pages->tabBar()->tabRect(i)));
      answer[QStringLiteral("tabs")] = tabs;
    }
    if (const auto* tree = dynamic_cast<const TTreeGridView*>(widget)) {
      // Header cells by column index, as the header shows them now, and their titles:
      // whole, or shortened with an ellipsis (the title with the sort glyph beside it
      // wider than the cell within its frame and margins, TitleWidthFor).
      QJsonArray cells, titles;
      const int top = tree->viewport()->mapToGlobal(QPoint(0, 0)).y() - tree->Header().Height();
      for (int i = 0; i < tree->ColumnCount(); ++i) {
        const grid::TGridTreeColumn& column = tree->Header().Columns()[i];
        const int left = tree->viewport()->mapToGlobal(QPoint(column.Left(), 0)).x();
        cells << QJsonArray{left, top, column.Has(grid::coVisible) ? column.Width() : 0, tree->Header().Height()};
        titles << QJsonObject{{QStringLiteral("text"), column.Text()},
                              {QStringLiteral("whole"), TitleWidthFor(*tree, i) <= column.Width()}};
      }
      answer[QStringLiteral("header")] = cells;
      answer[QStringLiteral("titles")] = titles;
      answer[QStringLiteral("viewport")] = RectJson(GlobalRect(*tree->viewport(), tree->viewport()->rect()));
      answer[QStringLiteral("tree")] = TreeViewState(const_cast<TTreeGridView&>(*tree));
    }
    if (const auto* bar = qobject_cast<const QStatusBar*>(widget)) {
      answer[QStringLiteral("panels")] = StatusPanels(*bar);
      answer[QStringLiteral("message")] = bar->currentMessage();
    }
    if (const QJsonArray entries = MenuEntries(*widget); !entries.isEmpty())
      answer[QStringLiteral("entries")] = entries;
    return answer;
  }

  QJsonObject Row(const QString& view, const QString& path) const {
    const bool list = view == u"vstFiles";
    TTreeGridView* tree = list ? window_.vstFiles : window_.vst;
    const grid::PGridNode node =
        list ? FindListRow(*tree, path.toStdU16String()) : FindNodeByPath(*tree, path.toStdU16String());
    if (node == nullptr) return {{QStringLiteral("found"), false}};
    const QRect row = tree->GetDisplayRect(node, grid::NoColumn, false);
    return {{QStringLiteral("found"), true},
            {QStringLiteral("visible"), tree->IsVisible(node)},
            {QStringLiteral("global"), RectJson(GlobalRect(*tree->viewport(), row))}};
  }

  QJsonObject Compare(const QString& folder, const QString& name) const {
    const TScreenComparison comparison = CompareWithFreshRender(window_);
    if (comparison.Differing > 0 || !comparison.Grabbed) SaveComparison(comparison, folder, name);
    return {{QStringLiteral("grabbed"), comparison.Grabbed},
            {QStringLiteral("differing"), comparison.Differing},
            {QStringLiteral("box"), RectJson(comparison.Box)},
            {QStringLiteral("where"), QJsonArray::fromStringList(comparison.Where)},
            {QStringLiteral("covering"), QJsonArray::fromStringList(comparison.Covering)}};
  }

  QJsonObject Elided() const {
    QJsonArray cells;
    for (TTreeGridView* view : {window_.vst, window_.vstFiles, window_.vstExt}) {
      if (!view->isVisible()) continue;
      for (const QString& text : ElidedTexts(*view->viewport()))
        cells << QJsonObject{{QStringLiteral("view"), view->objectName()}, {QStringLiteral("text"), text}};
    }
    return {{QStringLiteral("cells"), cells}};
  }

  // The texts a view's rows show, and of them those in cells the pane's edge cuts.
  QJsonObject Texts(const QString& view) const {
    QJsonArray texts, atEdge;
    for (TTreeGridView* shown : {window_.vst, window_.vstFiles, window_.vstExt}) {
      if (shown->objectName() != view) continue;
      for (const QString& text : PaintedTexts(*shown->viewport())) texts << text;
      for (const QString& text : TextsAtEdge(*shown->viewport())) atEdge << text;
    }
    return {{QStringLiteral("texts"), texts}, {QStringLiteral("atEdge"), atEdge}};
  }

  QJsonObject Clipped() const {
    QJsonArray cells;
    for (TTreeGridView* view : {window_.vst, window_.vstFiles, window_.vstExt}) {
      if (!view->isVisible()) continue;
      for (const TClippedText& text : ClippedTexts(*view->viewport())) {
        cells << QJsonObject{{QStringLiteral("view"), view->objectName()},
                             {QStringLiteral("text"), text.Text},
                             {QStringLiteral("side"), text.Left ? QStringLiteral("left") : QStringLiteral("right")},
                             {QStringLiteral("edge"), text.AtEdge},
                             {QStringLiteral("run"), RectJson(text.Run)},
                             {QStringLiteral("clip"), RectJson(text.Clip)}};
      }
    }
    return {{QStringLiteral("cells"), cells}};
  }

  // Where the map as drawn now puts the item at PATH: its cell is laid out in the same
  // pass that paints the picture, so a map drawn before a removal still holds it.
  QJsonObject Treemap(const QString& path) const {
    const QImage& shown = window_.Treemap().TreemapPicture();
    QJsonObject answer{{QStringLiteral("picture"), QJsonArray{shown.width(), shown.height()}}};
    const grid::PGridNode node = FindNodeByPath(*window_.vst, path.toStdU16String());
    const treemap::TctRectangle* cell =
        node ? TFolderTreeTreemap(*window_.vst).TreemapRect(TFolderTreeTreemap::ToTreemap(node)) : nullptr;
    if (cell == nullptr || shown.isNull()) return answer;
    const treemap::TctRectangle& r = *cell;
    answer[QStringLiteral("cell")] =
        QJsonArray{r[treemap::kLeft], r[treemap::kTop], r[treemap::kWidth], r[treemap::kHeight]};
    return answer;
  }

  QJsonObject Types() const {
    QJsonArray rows;
    for (grid::PGridNode node = window_.vstExt->GetFirstNoInit(); node; node = window_.vstExt->GetNextNoInit(node)) {
      const auto* row = window_.vstExt->GetNodeData<TExtNodeData>(node);
      if (row == nullptr) continue;
      rows << QJsonObject{{QStringLiteral("ext"),
                           QString::fromUtf8(row->Ext.View().data(), static_cast<qsizetype>(row->Ext.View().size()))},
                          {QStringLiteral("size"), static_cast<qint64>(row->Size)},
                          {QStringLiteral("count"), static_cast<qint64>(row->Count)}};
    }
    return {{QStringLiteral("rows"), rows}};
  }

  QJsonObject Windows() const {
    QJsonArray windows;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top == &window_ || !top->isVisible()) continue;
      QJsonArray buttons;
      for (const QAbstractButton* button : top->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && !button->text().isEmpty())
          buttons << QJsonObject{{QStringLiteral("text"), button->text()},
                                 {QStringLiteral("global"), RectJson(GlobalRect(*button, button->rect()))}};
      }
      const auto* box = qobject_cast<const QMessageBox*>(top);
      QString text = box ? box->text() : top->property("text").toString();
      if (const auto* label = qobject_cast<const QLabel*>(top); label && Qt::mightBeRichText(text)) {
        QTextDocument markup;  // a hint written as markup: what it reads
        markup.setHtml(text);
        text = markup.toPlainText();
      }
      windows << QJsonObject{{QStringLiteral("class"), QString::fromLatin1(top->metaObject()->className())},
                             {QStringLiteral("name"), top->objectName()},
                             {QStringLiteral("title"), top->windowTitle()},
                             {QStringLiteral("active"), top->isActiveWindow()},
                             {QStringLiteral("text"), text},
                             {QStringLiteral("global"), RectJson(top->frameGeometry())},
                             {QStringLiteral("buttons"), buttons},
                             {QStringLiteral("entries"), MenuEntries(*top)}};
    }
    return {{QStringLiteral("windows"), windows}};
  }

  QJsonObject Shot(const QString& file) const {
    QScreen* screen = window_.screen();
    const bool saved = screen != nullptr && screen->grabWindow(0).save(file);
    return {{QStringLiteral("saved"), saved}};
  }

  TfrmVeltrumMain& window_;
  // Shared with the seam, which a scan thread may still call while the window closes.
  std::shared_ptr<std::atomic<bool>> holdNextScan_ = std::make_shared<std::atomic<bool>>(false);
  QString holdNextDrawing_;  // the file whose removal ends the next drawing (UI thread)
  // The folder picker's next answers, shared with the picker it installs.
  std::shared_ptr<std::deque<QString>> pickedFolders_ = std::make_shared<std::deque<QString>>();
  bool pickerInstalled_ = false;
  QSocketNotifier notifier_;
  QFile input_;
  QByteArray pending_;
};

}  // namespace

void StartScreenCheck(TfrmVeltrumMain& window) {
  if (qEnvironmentVariable("VELTRUM_SCREEN_CHECK") != u"1") return;
  new TScreenCheck(window);  // owned by the window
}

}  // namespace veltrum::mainwindow
