// Qt drag-and-drop to the drop target and back.
#include "dragdrop/QtDropAdapter.h"

#include "dragdrop/ClipboardFormatNames.h"
#include "dragdrop/DropTarget.h"
#include "dragdrop/GraphicsFormats.h"
#include "dragdrop/SimpleClipboardFormat.h"

#include <QCursor>
#include <QDropEvent>
#include <QImage>
#include <QRect>
#include <QUrl>

#include <cstring>
#include <limits>

namespace veltrum::dragdrop {

std::vector<std::byte> BuildDropFilesBlock(const std::vector<std::u16string>& paths) {
  std::size_t units = 1;
  for (const auto& path : paths) units += path.size() + 1;
  std::vector<std::byte> block(20 + 2 * units);
  WriteLE32(block, 0, 20);
  WriteLE32(block, 16, 1);
  std::size_t pos = 20;
  for (const auto& path : paths) {
    for (char16_t c : path) {
      WriteLE16(block, pos, c);
      pos += 2;
    }
    pos += 2;
  }
  return block;
}

namespace {

std::vector<std::byte> Bytes(const QByteArray& data) {
  auto* p = reinterpret_cast<const std::byte*>(data.constData());
  return {p, p + data.size()};
}

std::vector<std::byte> Utf16Block(const QString& text) {
  std::vector<std::byte> block(2 * (static_cast<std::size_t>(text.size()) + 1));
  for (qsizetype i = 0; i < text.size(); ++i) WriteLE16(block, 2 * static_cast<std::size_t>(i), text[i].unicode());
  return block;
}

std::u16string LocalPath(const QUrl& url) {
  // The path's bytes as the file system has them, decoded losslessly.
  QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  return AnsiToUnicode(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace

std::shared_ptr<TMimeDataObject> TMimeDataObject::Snapshot(const QMimeData& mimeData) {
  std::vector<std::pair<std::uint16_t, std::vector<std::byte>>> formats;
  if (mimeData.hasUrls()) {
    std::vector<std::u16string> paths;
    for (const QUrl& url : mimeData.urls())
      if (url.isLocalFile()) paths.push_back(LocalPath(url));
    if (!paths.empty()) formats.emplace_back(CF_HDROP, BuildDropFilesBlock(paths));
  }
  if (mimeData.hasText()) {
    QString text = mimeData.text();
    formats.emplace_back(CF_UNICODETEXT, Utf16Block(text));
    QByteArray utf8 = text.toUtf8();
    utf8.append('\0');
    formats.emplace_back(CF_TEXT, Bytes(utf8));
  }
  std::uint16_t picture = 0;
  for (const QString& mime : mimeData.formats()) {
    if (mime == QLatin1String("text/uri-list") || mime.startsWith(QLatin1String("text/plain"))) continue;
    std::uint16_t id = ClipboardFormatOfMimeType(mime);
    if (!id) id = RegisterClipboardFormat(mime);
    if (!id) continue;
    formats.emplace_back(id, Bytes(mimeData.data(mime)));
    // A picture travels as an image file's bytes; the first one the source names stands
    // for the device-independent bitmap (an enhanced metafile is a format of its own).
    if (!picture && id != CF_ENHMETAFILE && mime.startsWith(QLatin1String("image/"))) picture = id;
  }
  auto object = std::make_shared<TMimeDataObject>(std::move(formats));
  object->pictureSource_ = picture;
  return object;
}

TMimeDataObject::TMimeDataObject(std::vector<std::pair<std::uint16_t, std::vector<std::byte>>> formats)
    : formats_(std::move(formats)) {}

const std::vector<std::byte>* TMimeDataObject::Find(std::uint16_t format) const {
  for (const auto& [id, bytes] : formats_)
    if (id == format) return &bytes;
  return nullptr;
}

bool TMimeDataObject::OffersPicture() const { return pictureSource_ && !Find(CF_DIB); }

const std::vector<std::byte>& TMimeDataObject::Picture() const {
  std::call_once(pictureDecoded_, [this] {
    const std::vector<std::byte>* bytes = Find(pictureSource_);
    if (!bytes || bytes->size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return;
    const QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<int>(bytes->size()));
    picture_ = BitmapToPackedDIB(image);
  });
  return picture_;
}

HRESULT TMimeDataObject::QueryGetData(const TFormatEtc& format) {
  if (!Find(format.cfFormat) && !(format.cfFormat == CF_DIB && OffersPicture())) return DV_E_FORMATETC;
  return format.tymed & TYMED_HGLOBAL ? S_OK : DV_E_TYMED;
}

HRESULT TMimeDataObject::GetData(const TFormatEtc& format, TStgMedium& medium) {
  HRESULT query = QueryGetData(format);
  if (query != S_OK) return query;
  const std::vector<std::byte>* bytes = Find(format.cfFormat);
  if (!bytes) bytes = &Picture();
  if (bytes->empty() && format.cfFormat == CF_DIB) return DV_E_FORMATETC;  // no image Qt can read
  medium.Release();
  medium.hGlobal = *bytes;
  medium.tymed = TYMED_HGLOBAL;
  return S_OK;
}

HRESULT TMimeDataObject::SetData(const TFormatEtc& format, TStgMedium& medium, bool) {
  std::vector<std::byte> bytes;
  if (medium.tymed == TYMED_HGLOBAL) {
    bytes = medium.hGlobal;
  } else if (medium.tymed == TYMED_ISTREAM && medium.stream) {
    std::byte chunk[256];
    std::size_t got = 0;
    medium.stream->Seek(0, IStream::TOrigin::Begin);
    while (medium.stream->Read(chunk, got) && got) bytes.insert(bytes.end(), chunk, chunk + got);
  } else {
    return DV_E_TYMED;
  }
  medium.Release();
  std::lock_guard lock(writtenLock_);
  written_[format.cfFormat] = std::move(bytes);
  return S_OK;
}

HRESULT TMimeDataObject::EnumFormatEtc(TDataDirectionFlag direction, std::vector<TFormatEtc>& formats) {
  formats.clear();
  if (direction != TDataDirectionFlag::Get) return E_NOTIMPL;
  for (const auto& entry : formats_) formats.push_back({entry.first, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
  if (OffersPicture()) formats.push_back({CF_DIB, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
  return S_OK;
}

std::vector<std::byte> TMimeDataObject::WrittenData(std::uint16_t format) const {
  std::lock_guard lock(writtenLock_);
  auto it = written_.find(format);
  return it == written_.end() ? std::vector<std::byte>() : it->second;
}

Qt::DropActions DropEffectToDropActions(std::uint32_t effect) {
  Qt::DropActions actions;
  if (effect & DROPEFFECT_COPY) actions |= Qt::CopyAction;
  if (effect & DROPEFFECT_MOVE) actions |= Qt::MoveAction;
  if (effect & DROPEFFECT_LINK) actions |= Qt::LinkAction;
  return actions;
}

std::uint32_t DropActionsToDropEffect(Qt::DropActions actions) {
  std::uint32_t effect = DROPEFFECT_NONE;
  if (actions & Qt::CopyAction) effect |= DROPEFFECT_COPY;
  if (actions & Qt::MoveAction) effect |= DROPEFFECT_MOVE;
  if (actions & Qt::LinkAction) effect |= DROPEFFECT_LINK;
  return effect;
}

std::uint32_t KeyStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  std::uint32_t keyState = 0;
  if (modifiers & Qt::ShiftModifier) keyState |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) keyState |= MK_CONTROL;
  if (modifiers & Qt::AltModifier) keyState |= MK_ALT;
  if (buttons & Qt::LeftButton) keyState |= MK_LBUTTON;
  if (buttons & Qt::RightButton) keyState |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) keyState |= MK_MBUTTON;
  return keyState;
}

namespace {

// The dynamic property on a window naming the control registered on it.
constexpr char kRegistration[] = "veltrumDropRegistration";

TQtDropControl* RegistrationOf(const QObject& window) {
  return dynamic_cast<TQtDropControl*>(window.property(kRegistration).value<QObject*>());
}

}  // namespace

TQtDropControl::TQtDropControl(QObject* widget, TCustomDropTarget& dropTarget)
    : widget_(widget), dropTarget_(dropTarget) {}

TQtDropControl::~TQtDropControl() {
  dropTarget_.ControlGone(this);
  if (filtering_) SetAcceptDrops(false);
}

TDropControl* TQtDropControl::ParentControl() const {
  if (!widget_) return nullptr;
  for (QObject* above = widget_->parent(); above; above = above->parent())
    if (TQtDropControl* registered = RegistrationOf(*above)) return registered;
  return nullptr;
}

TPoint TQtDropControl::ScreenToClient(TPoint screen) const {
  return {screen.x - clientOrigin_.x(), screen.y - clientOrigin_.y()};
}

TRect TQtDropControl::ClientRect() const {
  if (!widget_) return {};
  QRect r = widget_->property("rect").toRect();
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

QObject* TQtDropControl::ScrollBar(TScrollBarKind kind) const {
  // A scroll area's bars sit in containers one level below it.
  if (!widget_) return nullptr;
  int wanted = kind == TScrollBarKind::Vertical ? Qt::Vertical : Qt::Horizontal;
  for (QObject* child : widget_->findChildren<QObject*>()) {
    if (!child->inherits("QAbstractSlider") || !child->inherits("QScrollBar")) continue;
    QObject* parent = child->parent();
    if (parent != widget_ && (!parent || parent->parent() != widget_)) continue;
    if (child->property("orientation").toInt() == wanted && child->property("visible").toBool()) return child;
  }
  return nullptr;
}

TScrollBarKinds TQtDropControl::ScrollBars() const {
  TScrollBarKinds kinds = 0;
  if (ScrollBar(TScrollBarKind::Horizontal)) kinds |= static_cast<std::uint8_t>(TScrollBarKind::Horizontal);
  if (ScrollBar(TScrollBarKind::Vertical)) kinds |= static_cast<std::uint8_t>(TScrollBarKind::Vertical);
  return kinds;
}

TScrollInfo TQtDropControl::ScrollInfo(TScrollBarKind kind) const {
  QObject* bar = ScrollBar(kind);
  if (!bar) return {};
  int page = bar->property("pageStep").toInt();
  // A slider's maximum is the last position; the platform's counts the last page too.
  return {bar->property("minimum").toInt(), bar->property("maximum").toInt() + page, page,
          bar->property("value").toInt()};
}

void TQtDropControl::ScrollLine(TScrollDirection direction) {
  bool vertical = direction == TScrollDirection::sdUp || direction == TScrollDirection::sdDown;
  QObject* bar = ScrollBar(vertical ? TScrollBarKind::Vertical : TScrollBarKind::Horizontal);
  if (!bar) return;
  int step = bar->property("singleStep").toInt();
  bool back = direction == TScrollDirection::sdUp || direction == TScrollDirection::sdLeft;
  bar->setProperty("value", bar->property("value").toInt() + (back ? -step : step));
}

void TQtDropControl::SetAcceptDrops(bool accept) {
  if (!widget_) return;
  widget_->setProperty("acceptDrops", accept);
  if (accept && !filtering_) widget_->installEventFilter(this);
  if (!accept && filtering_) widget_->removeEventFilter(this);
  filtering_ = accept;
  if (accept) widget_->setProperty(kRegistration, QVariant::fromValue<QObject*>(this));
  else if (RegistrationOf(*widget_) == this) widget_->setProperty(kRegistration, QVariant());
}

HRESULT TQtDropControl::RegisterDragDrop() {
  if (!widget_) return E_FAIL;
  if (RegistrationOf(*widget_)) return DRAGDROP_E_ALREADYREGISTERED;
  SetAcceptDrops(true);
  return S_OK;
}

void TQtDropControl::RevokeDragDrop() {
  if (!widget_) return;
  if (TQtDropControl* holder = RegistrationOf(*widget_)) holder->SetAcceptDrops(false);
}

TPoint TQtDropControl::ScreenPoint(QPointF local) {
  QPoint localPoint = local.toPoint();
  QPoint global = QCursor::pos();
  clientOrigin_ = global - localPoint;
  return {global.x(), global.y()};
}

std::uint32_t TQtDropControl::AllowedEffect(const QDropEvent& event) const {
  std::uint32_t allowed = DropActionsToDropEffect(event.possibleActions());
  // A move is reported to the source as a copy; a source that cannot take a copy would
  // then delete what it thinks was moved, so such a drag is refused.
  if (dropTarget_.OptimizedMove() && !(allowed & DROPEFFECT_COPY)) allowed &= ~DROPEFFECT_MOVE;
  return allowed;
}

void TQtDropControl::Answer(QDropEvent& event, HRESULT result, std::uint32_t effect) {
  // A move the drop reports as a copy is answered as one all along: the X11 source keeps
  // the answer it had while the pointer moved, and would delete what it thinks was moved.
  if (dropTarget_.OptimizedMove() && (effect & DROPEFFECT_MOVE)) effect = (effect & ~DROPEFFECT_MOVE) | DROPEFFECT_COPY;
  Qt::DropActions actions = DropEffectToDropActions(effect);
  if (result != S_OK || !actions) {
    event.setDropAction(Qt::IgnoreAction);
    event.ignore();
    return;
  }
  event.setDropAction(actions & Qt::CopyAction ? Qt::CopyAction : actions & Qt::MoveAction ? Qt::MoveAction : Qt::LinkAction);
  event.accept();
}

bool TQtDropControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched != widget_) return false;
  switch (event->type()) {
    case QEvent::DragEnter: {
      auto& drag = static_cast<QDragEnterEvent&>(*event);
      std::uint32_t effect = AllowedEffect(drag);
      auto dataObject = drag.mimeData() ? TMimeDataObject::Snapshot(*drag.mimeData()) : nullptr;
      dropTarget_.DeliveredTo(this);
      HRESULT result = dropTarget_.DragEnter(dataObject, KeyStateOf(drag.modifiers(), drag.buttons()),
                                             ScreenPoint(drag.position()), effect);
      Answer(drag, result, effect);
      return true;
    }
    case QEvent::DragMove: {
      auto& drag = static_cast<QDragMoveEvent&>(*event);
      std::uint32_t effect = AllowedEffect(drag);
      HRESULT result = dropTarget_.DragOver(KeyStateOf(drag.modifiers(), drag.buttons()), ScreenPoint(drag.position()), effect);
      Answer(drag, result, effect);
      return true;
    }
    case QEvent::DragLeave:
      dropTarget_.DragLeave();
      return true;
    case QEvent::Drop: {
      auto& drop = static_cast<QDropEvent&>(*event);
      std::uint32_t effect = AllowedEffect(drop);
      HRESULT result = dropTarget_.Drop(dropTarget_.DataObject(), KeyStateOf(drop.modifiers(), drop.buttons()),
                                        ScreenPoint(drop.position()), effect);
      Answer(drop, result, effect);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace veltrum::dragdrop
