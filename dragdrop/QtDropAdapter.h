// The meeting point with Qt's drag and drop.
//
// TMimeDataObject snapshots a QMimeData during the drop event, so the data stays valid
// after the event (and for the transfer thread): a text/uri-list of local files becomes
// the file-drop block with UTF-16 names and the wide flag 1, text becomes CF_UNICODETEXT
// and CF_TEXT, every other MIME type keeps its bytes under its id: a standard id that
// travels as that MIME type (image/x-emf is CF_ENHMETAFILE), else the type registered as
// a name. It never works asynchronously.
//
// TQtDropControl makes any QObject that is a widget, or a bare QWindow (a drop target's
// raw window), a drop window: it switches the widget's acceptDrops property, translates
// the drag events into the drop target's four calls (modifiers and buttons into the key
// state, Qt's drop actions to and from drop effects) and reads the widget's scroll bars
// by their properties, so this library needs no Qt Widgets. The control registered on a
// window is noted on the window itself: a window has one registration at a time, and a
// control finds its parent as the nearest window above it that one holds.
#pragma once

#include "dragdrop/DataObject.h"
#include "dragdrop/DropControl.h"

#include <QMimeData>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

class QDropEvent;

namespace veltrum::dragdrop {

class TCustomDropTarget;

// The file-drop block for these paths (UTF-16 names, wide flag 1).
std::vector<std::byte> BuildDropFilesBlock(const std::vector<std::u16string>& paths);

class TMimeDataObject : public IDataObject {
 public:
  static std::shared_ptr<TMimeDataObject> Snapshot(const QMimeData& mimeData);
  // A data object over formats given directly (id -> bytes).
  explicit TMimeDataObject(std::vector<std::pair<std::uint16_t, std::vector<std::byte>>> formats);

  HRESULT QueryGetData(const TFormatEtc& format) override;
  HRESULT GetData(const TFormatEtc& format, TStgMedium& medium) override;
  HRESULT SetData(const TFormatEtc& format, TStgMedium& medium, bool release) override;
  HRESULT EnumFormatEtc(TDataDirectionFlag direction, std::vector<TFormatEtc>& formats) override;

  // What a target wrote back (the performed effect, ...), as the bytes of its block.
  std::vector<std::byte> WrittenData(std::uint16_t format) const;

 private:
  const std::vector<std::byte>* Find(std::uint16_t format) const;
  bool OffersPicture() const;
  // The picture an image MIME type carries, as a device-independent bitmap (CF_DIB):
  // decoded once, when first asked for, since a drop of files never needs it; empty when
  // the image cannot be read.
  const std::vector<std::byte>& Picture() const;
  std::vector<std::pair<std::uint16_t, std::vector<std::byte>>> formats_;
  std::uint16_t pictureSource_ = 0;  // the format holding the image's own bytes, or none
  mutable std::once_flag pictureDecoded_;
  mutable std::vector<std::byte> picture_;
  mutable std::mutex writtenLock_;
  std::map<std::uint16_t, std::vector<std::byte>> written_;
};

Qt::DropActions DropEffectToDropActions(std::uint32_t effect);
std::uint32_t DropActionsToDropEffect(Qt::DropActions actions);
std::uint32_t KeyStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);

// Unregisters itself from the drop target when it goes.
class TQtDropControl : public QObject, public TDropControl {
 public:
  TQtDropControl(QObject* widget, TCustomDropTarget& dropTarget);
  ~TQtDropControl() override;

  // The control registered on the nearest window above this one; null when none is.
  TDropControl* ParentControl() const override;
  TPoint ScreenToClient(TPoint screen) const override;
  TRect ClientRect() const override;
  TScrollBarKinds ScrollBars() const override;
  TScrollInfo ScrollInfo(TScrollBarKind kind) const override;
  void ScrollLine(TScrollDirection direction) override;
  void SetAcceptDrops(bool accept) override;
  HRESULT RegisterDragDrop() override;
  void RevokeDragDrop() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TPoint ScreenPoint(QPointF local);
  QObject* ScrollBar(TScrollBarKind kind) const;
  void Answer(QDropEvent& event, HRESULT result, std::uint32_t effect);
  std::uint32_t AllowedEffect(const QDropEvent& event) const;

  QPointer<QObject> widget_;  // the widget may go first
  TCustomDropTarget& dropTarget_;
  QPoint clientOrigin_;  // the widget's client origin in screen coordinates, at the last event
  bool filtering_ = false;
};

}  // namespace veltrum::dragdrop
