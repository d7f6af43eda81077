// The string tree's option object.
#include "treegrid/extras/StringTreeOptions.h"

#include "treegrid/BaseGridTree.h"

namespace veltrum::grid {

void TCustomStringTreeOptions::SetStringOptions(TGTStringOptions Value) {
  const bool staticChanged = ((Value ^ FStringOptions) & toShowStaticText) != 0;
  FStringOptions = Value;
  TBaseGridTree* tree = Owner();
  if (staticChanged && tree->HandleAllocated() && !tree->IsLoading()) tree->InvalidateTree();
}

void TCustomStringTreeOptions::AssignTo(TCustomGridTreeOptions& dest) const {
  if (auto* strings = dynamic_cast<TCustomStringTreeOptions*>(&dest)) {
    strings->SetStringOptions(FStringOptions);
    strings->EditOptions = EditOptions;
  }
  TCustomGridTreeOptions::AssignTo(dest);
}

}  // namespace veltrum::grid
