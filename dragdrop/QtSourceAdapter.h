// The sending side of the meeting point with Qt: a data object offered to Qt's
// clipboard and drags as QMimeData.
//
// TDataObjectMimeData renders lazily: Qt asks for a MIME type only when a receiver
// wants it, and the data object renders that format then. Every format travels under
// the MIME type of its id (DESIGN: registered names are the MIME types); the two text
// formats become "text/plain". RenderedMimeData renders every format at once, for data
// that must outlive its source (flushing the clipboard).
#pragma once

#include "dragdrop/DataObject.h"

#include <QMimeData>

#include <cstdint>
#include <memory>
#include <vector>

namespace veltrum::dragdrop {

class TDataObjectMimeData : public QMimeData {
 public:
  // extraFormats: formats the object answers without listing them (a source reference).
  explicit TDataObjectMimeData(IDataObjectPtr dataObject, std::vector<std::uint16_t> extraFormats = {});
  QStringList formats() const override;
  bool hasFormat(const QString& mimeType) const override;
  const IDataObjectPtr& DataObject() const { return dataObject_; }

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

 private:
  std::vector<std::uint16_t> FormatIds() const;
  IDataObjectPtr dataObject_;
  std::vector<std::uint16_t> extraFormats_;
};

// The bytes of one format (a block, or a stream read from its start); empty on failure.
QByteArray RenderFormat(IDataObject& dataObject, std::uint16_t format);
// Every format of the object rendered now.
std::unique_ptr<QMimeData> RenderedMimeData(IDataObject& dataObject, const std::vector<std::uint16_t>& extraFormats);

}  // namespace veltrum::dragdrop
