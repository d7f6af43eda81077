// A data object seen by Qt as QMimeData, rendered on demand or all at once.
#include "dragdrop/QtSourceAdapter.h"
#include "dragdrop/ClipboardFormatNames.h"

#include <algorithm>

namespace veltrum::dragdrop {

namespace {

const QString kTextPlain = QStringLiteral("text/plain");

bool IsText(std::uint16_t format) { return format == CF_UNICODETEXT || format == CF_TEXT; }

// Text blocks end with a NUL unit; the MIME text has none.
QString TextOf(const QByteArray& block, bool wide) {
  if (wide) {
    QString text(reinterpret_cast<const QChar*>(block.constData()), block.size() / 2);
    const auto end = text.indexOf(QChar(0));
    return end < 0 ? text : text.left(end);
  }
  const auto end = block.indexOf('\0');
  return QString::fromUtf8(end < 0 ? block : block.left(end));
}

}  // namespace

QByteArray RenderFormat(IDataObject& dataObject, std::uint16_t format) {
  // The memory block first: it is the form whose layout other processes read.
  TFormatEtc request;
  request.cfFormat = format;
  request.tymed = TYMED_HGLOBAL;
  TStgMedium medium;
  if (dataObject.GetData(request, medium) != S_OK) {
    request.tymed = TYMED_ISTREAM;
    if (dataObject.GetData(request, medium) != S_OK) return {};
  }
  if (medium.tymed == TYMED_HGLOBAL)
    return QByteArray(reinterpret_cast<const char*>(medium.hGlobal.data()), static_cast<qsizetype>(medium.hGlobal.size()));
  if (medium.tymed != TYMED_ISTREAM || !medium.stream || !medium.stream->Seek(0, IStream::TOrigin::Begin)) return {};
  QByteArray bytes;
  std::byte buffer[64 * 1024];
  std::size_t read = 0;
  while (medium.stream->Read(buffer, read) && read > 0) bytes.append(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(read));
  return bytes;
}

TDataObjectMimeData::TDataObjectMimeData(IDataObjectPtr dataObject, std::vector<std::uint16_t> extraFormats)
    : dataObject_(std::move(dataObject)), extraFormats_(std::move(extraFormats)) {}

std::vector<std::uint16_t> TDataObjectMimeData::FormatIds() const {
  std::vector<TFormatEtc> offered;
  std::vector<std::uint16_t> ids;
  if (dataObject_ && dataObject_->EnumFormatEtc(TDataDirectionFlag::Get, offered) == S_OK)
    for (const auto& format : offered) ids.push_back(format.cfFormat);
  ids.insert(ids.end(), extraFormats_.begin(), extraFormats_.end());
  return ids;
}

QStringList TDataObjectMimeData::formats() const {
  QStringList mimeTypes;
  for (std::uint16_t id : FormatIds()) {
    const QString mime = IsText(id) ? kTextPlain : MimeTypeOfClipboardFormat(id);
    if (!mime.isEmpty() && !mimeTypes.contains(mime)) mimeTypes << mime;
  }
  return mimeTypes;
}

bool TDataObjectMimeData::hasFormat(const QString& mimeType) const { return formats().contains(mimeType); }

QVariant TDataObjectMimeData::retrieveData(const QString& mimeType, QMetaType) const {
  if (!dataObject_) return {};
  const std::vector<std::uint16_t> ids = FormatIds();
  auto offers = [&](std::uint16_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
  if (mimeType == kTextPlain) {
    for (std::uint16_t id : {CF_UNICODETEXT, CF_TEXT})
      if (offers(id)) {
        const QByteArray block = RenderFormat(*dataObject_, id);
        if (!block.isEmpty()) return TextOf(block, id == CF_UNICODETEXT);
      }
    return {};
  }
  const std::uint16_t id = ClipboardFormatOfMimeType(mimeType);
  if (!id || !offers(id)) return {};
  return RenderFormat(*dataObject_, id);
}

std::unique_ptr<QMimeData> RenderedMimeData(IDataObject& dataObject, const std::vector<std::uint16_t>& extraFormats) {
  auto rendered = std::make_unique<QMimeData>();
  TDataObjectMimeData lazy(std::shared_ptr<IDataObject>(&dataObject, [](IDataObject*) {}), extraFormats);
  for (const QString& mime : lazy.formats()) {
    // A format that cannot be rendered now is left out, not offered empty.
    if (mime == kTextPlain) {
      if (const QString text = lazy.text(); !text.isEmpty()) rendered->setText(text);
    } else if (const QByteArray bytes = lazy.data(mime); !bytes.isEmpty()) {
      rendered->setData(mime, bytes);
    }
  }
  return rendered;
}

}  // namespace veltrum::dragdrop
