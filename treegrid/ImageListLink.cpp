// The link between a tree (or its header) and an image list it was lent.
#include "treegrid/ImageListLink.h"

#include <utility>

namespace veltrum::grid {

TImageListLink::TImageListLink(std::function<void()> Changed, std::function<void()> Gone)
    : FChanged(std::move(Changed)), FGone(std::move(Gone)) {}

TImageListLink::~TImageListLink() { Disconnect(); }

void TImageListLink::Disconnect() {
  QObject::disconnect(FChangedConnection);
  QObject::disconnect(FGoneConnection);
}

bool TImageListLink::Set(const toolkit::TCustomImageList* List) {
  if (List == FList.data()) return false;
  Disconnect();
  FList = List;
  if (!List) return true;
  FChangedConnection = QObject::connect(List, &toolkit::TCustomImageList::Changed, [this] { FChanged(); });
  // Emitted from QObject's destructor, when FList already reads nil.
  FGoneConnection = QObject::connect(List, &QObject::destroyed, [this] {
    Disconnect();
    if (FGone) FGone();
  });
  return true;
}

}  // namespace veltrum::grid
