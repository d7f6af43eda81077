// TImageListLink: an image list the owner lends a tree or its header. The list stays the
// owner's: when it goes, the link forgets it (and says so), and every change of it is
// reported, so what shows the list repaints. Nothing dangles either way round: the link
// lets go of the list's signals when it goes itself.
#pragma once

#include <QMetaObject>
#include <QPointer>

#include <functional>

#include "platform/toolkit/CustomImageList.h"

namespace veltrum::grid {

class TImageListLink {
 public:
  // Changed runs after every change of the list; Gone after the list was destroyed.
  explicit TImageListLink(std::function<void()> Changed, std::function<void()> Gone = nullptr);
  ~TImageListLink();
  TImageListLink(const TImageListLink&) = delete;
  TImageListLink& operator=(const TImageListLink&) = delete;

  // Nil when none was lent or it went.
  const toolkit::TCustomImageList* List() const { return FList.data(); }
  // Follows List from now on; false when it is the list already.
  bool Set(const toolkit::TCustomImageList* List);

 private:
  void Disconnect();

  QPointer<const toolkit::TCustomImageList> FList;
  QMetaObject::Connection FChangedConnection;
  QMetaObject::Connection FGoneConnection;
  std::function<void()> FChanged;
  std::function<void()> FGone;
};

}  // namespace veltrum::grid
