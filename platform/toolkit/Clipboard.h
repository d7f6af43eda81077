// The system clipboard behind a seam: the toolkit's clipboard by default, a
// replacement in tests (so no test touches the user's desktop clipboard).
#pragma once

#include <QMimeData>

#include <memory>

namespace veltrum::toolkit {

class TClipboardService {
 public:
  virtual ~TClipboardService() = default;
  // Takes the data over; false when the clipboard refused it.
  virtual bool SetMimeData(std::unique_ptr<QMimeData> data) = 0;
  // The clipboard's current data (owned by the clipboard), or null.
  virtual const QMimeData* MimeData() = 0;
  // The data this process put there last and nobody replaced since, or null.
  virtual const QMimeData* OwnData() = 0;
  virtual void Clear() = 0;
};

// The service in use; the toolkit's clipboard unless replaced.
TClipboardService& Clipboard();
// Replaces the service (nullptr restores the toolkit's); returns the previous replacement.
TClipboardService* SetClipboardService(TClipboardService* service);

}  // namespace veltrum::toolkit
