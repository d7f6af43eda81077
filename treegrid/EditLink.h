// The editor interface the tree drives an in-place edit through. An owner may supply
// one from OnCreateEditor; the string tree falls back to its own (extras/StringEditLink.h).
#pragma once

#include "treegrid/GridNode.h"
#include "treegrid/GridTypes.h"
#include "treegrid/ViewTypes.h"

#include <QRect>

class QEvent;

namespace veltrum::grid {

class TBaseGridTree;

class IGTEditLink {
 public:
  virtual ~IGTEditLink() = default;
  // Shows the editor and gives it the focus; false refuses the edit.
  virtual bool BeginEdit() = 0;
  virtual bool CancelEdit() = 0;
  // Writes the text back; false keeps the edit going.
  virtual bool EndEdit() = 0;
  virtual bool PrepareEdit(TBaseGridTree* Tree, PGridNode Node, TColumnIndex Column) = 0;
  // Hands a message (an event) to the editor's window.
  virtual void ProcessMessage(QEvent& Message) = 0;
  virtual void SetBounds(QRect R) = 0;
};

}  // namespace veltrum::grid
