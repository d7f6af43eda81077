// Qt's drag events on a real (offscreen) widget reach the drop target.
#include "Fakes.h"

#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QScrollBar>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <optional>

#include <gtest/gtest.h>

namespace veltrum::dragdrop {
namespace {

struct QtDrop : ::testing::Test {
  QWidget widget;
  TDropMixTarget target;
  TQtDropControl control{&widget, target};
  QMimeData mime;
  void SetUp() override {
    widget.resize(200, 120);
    target.SetFormats(FormatBit(TComboFormatType::mfFile));
    target.SetDragTypes(dtMove);
    target.SetAllowAsyncTransfer(true);
    target.SetTarget(&control);
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/data/scan.mft")),
                  QUrl::fromLocalFile(QStringLiteral("/data/with space/\u00e9.csv")),
                  QUrl(QStringLiteral("https://example.org/not-a-file"))});
  }
  bool Send(QEvent& event) { return QCoreApplication::sendEvent(&widget, &event); }
};

TEST_F(QtDrop, FileUrlsReachOnDropAsTheFileDropBlock) {
  EXPECT_TRUE(widget.acceptDrops());
  std::vector<std::u16string> files;
  std::vector<std::byte> block;
  target.OnDrop = [&](TShiftState, const TPoint&, std::uint32_t&) {
    files = test::Items(target.Files());
    TStgMedium medium;
    TFormatEtc request{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    ASSERT_EQ(target.DataObject()->GetData(request, medium), S_OK);
    block = medium.hGlobal;
  };
  // Answered as a copy all along, so a source that keeps the answer it had while the
  // pointer moved (a file manager on X11) keeps its file.
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
  Send(enter);
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
  QDragMoveEvent move(QPoint(25, 25), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
  Send(move);
  EXPECT_TRUE(move.isAccepted());
  EXPECT_EQ(move.dropAction(), Qt::CopyAction);
  QDropEvent drop(QPointF(25, 25), Qt::CopyAction | Qt::MoveAction, &mime, Qt::NoButton, Qt::NoModifier);
  Send(drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
  EXPECT_EQ(files, (std::vector<std::u16string>{u"/data/scan.mft", u"/data/with space/\u00e9.csv"}));
  EXPECT_EQ(block, BuildDropFilesBlock(files));
  EXPECT_EQ(ReadLE32(block, 16), 1u);  // the wide flag
  EXPECT_EQ(target.Files().Count(), 0);
}

TEST_F(QtDrop, ASourceThatOnlyMovesIsRefused) {
  QDragEnterEvent enter(QPoint(20, 20), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
  Send(enter);
  EXPECT_FALSE(enter.isAccepted());
}

TEST_F(QtDrop, TextAloneIsRefused) {
  QMimeData text;
  text.setText(QStringLiteral("just words"));
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
  Send(enter);
  EXPECT_FALSE(enter.isAccepted());
  EXPECT_EQ(target.DataObject(), nullptr);
}

TEST_F(QtDrop, LeavingReleasesTheDrag) {
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
  Send(enter);
  ASSERT_NE(target.DataObject(), nullptr);
  QDragLeaveEvent leave;
  Send(leave);
  EXPECT_EQ(target.Target(), nullptr);
  EXPECT_EQ(target.DataObject(), nullptr);
}

TEST(QtScrollBars, AScrollAreaShowsItsBarsToTheTarget) {
  QListWidget list;
  list.resize(120, 80);
  for (int i = 0; i < 100; ++i) list.addItem(QStringLiteral("item %1").arg(i));
  list.show();
  QApplication::processEvents();
  TDropMixTarget target;
  TQtDropControl control(&list, target);
  ASSERT_TRUE(list.verticalScrollBar()->isVisible());
  EXPECT_TRUE(control.ScrollBars() & static_cast<std::uint8_t>(TScrollBarKind::Vertical));
  int before = list.verticalScrollBar()->value();
  control.ScrollLine(TScrollDirection::sdDown);
  EXPECT_GT(list.verticalScrollBar()->value(), before);
  TScrollInfo info = control.ScrollInfo(TScrollBarKind::Vertical);
  EXPECT_EQ(info.Max, list.verticalScrollBar()->maximum() + list.verticalScrollBar()->pageStep());
}

}  // namespace
}  // namespace veltrum::dragdrop

namespace veltrum::dragdrop {
namespace {

TEST(QtDropWindows, TheWidgetThatGetsTheEventIsTheTarget) {
  QWidget first, second;
  first.resize(100, 100);
  second.resize(100, 100);
  TDropMixTarget target;
  target.SetMultiTarget(true);
  TQtDropControl firstControl(&first, target), secondControl(&second, target);
  target.Register(&secondControl);
  target.Register(&firstControl);
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/x"))});
  // Both windows then map the cursor to the same client point; only the event says which.
  QDragEnterEvent enterFirst(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&first, &enterFirst);
  EXPECT_EQ(target.Target(), &firstControl);
  QDragLeaveEvent leave;
  QCoreApplication::sendEvent(&first, &leave);
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&second, &enter);
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_EQ(target.Target(), &secondControl);
}

}  // namespace
}  // namespace veltrum::dragdrop

namespace veltrum::dragdrop {
namespace {

// A control inside a registered one is its child: it goes right after it, and a drag
// delivered to it finds the registered window above it.
TEST(QtDropWindows, AChildWidgetFollowsItsRegisteredParent) {
  QWidget parent, other;
  QWidget* child = new QWidget(&parent);  // owned by parent
  QWidget* inner = new QWidget(child);
  TDropMixTarget target;
  target.SetMultiTarget(true);
  TQtDropControl parentControl(&parent, target), otherControl(&other, target), childControl(child, target);
  TQtDropControl innerControl(inner, target);
  target.Register(&parentControl);
  target.Register(&otherControl);
  target.Register(&childControl);
  EXPECT_EQ(target.Targets(), (std::vector<TDropControl*>{&parentControl, &childControl, &otherControl}));
  EXPECT_EQ(innerControl.ParentControl(), &childControl);
  EXPECT_EQ(childControl.ParentControl(), &parentControl);
  target.DeliveredTo(&innerControl);  // not registered itself
  EXPECT_EQ(target.FindTarget({-100, -100}), &childControl);
}

// A bare window as a target's raw window: a second target takes it over, and the
// window's drags then reach that one, with screen coordinates as they are.
TEST(QtDropWindows, ABareWindowIsARawWindowWithOneRegistration) {
  QWindow window;
  TDropMixTarget first, second;
  for (TDropMixTarget* target : {&first, &second}) {
    target->SetFormats(FormatBit(TComboFormatType::mfFile));
    target->SetDragTypes(dtCopy);
  }
  TQtDropControl firstControl(&window, first), secondControl(&window, second);
  first.SetWinTarget(&firstControl);
  EXPECT_EQ(secondControl.RegisterDragDrop(), DRAGDROP_E_ALREADYREGISTERED);
  second.SetWinTarget(&secondControl);
  bool firstEntered = false;
  std::optional<TPoint> secondEntered;
  first.OnEnter = [&](TShiftState, const TPoint&, std::uint32_t&) { firstEntered = true; };
  second.OnEnter = [&](TShiftState, const TPoint& point, std::uint32_t&) { secondEntered = point; };
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/x.csv"))});
  QDragEnterEvent enter(QPoint(7, 9), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &enter);
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_FALSE(firstEntered);
  ASSERT_TRUE(secondEntered);
  EXPECT_EQ(*secondEntered, (TPoint{QCursor::pos().x(), QCursor::pos().y()}));
}

}  // namespace
}  // namespace veltrum::dragdrop
