// The toolkit's clipboard as the default clipboard service.
#include "platform/toolkit/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace veltrum::toolkit {

namespace {

class TQtClipboard : public TClipboardService {
 public:
  bool SetMimeData(std::unique_ptr<QMimeData> data) override {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    own_ = data.get();
    clipboard->setMimeData(data.release());
    return true;
  }
  const QMimeData* MimeData() override {
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
  }
  const QMimeData* OwnData() override {
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard && clipboard->ownsClipboard() && clipboard->mimeData() == own_ ? own_ : nullptr;
  }
  void Clear() override {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->clear();
    own_ = nullptr;
  }

 private:
  const QMimeData* own_ = nullptr;
};

TClipboardService* replacement = nullptr;

}  // namespace

TClipboardService& Clipboard() {
  static TQtClipboard toolkit;
  return replacement ? *replacement : toolkit;
}

TClipboardService* SetClipboardService(TClipboardService* service) {
  TClipboardService* previous = replacement;
  replacement = service;
  return previous;
}

}  // namespace veltrum::toolkit
