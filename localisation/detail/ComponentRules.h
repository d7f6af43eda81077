// The ignore and handling rules of component translation, kept by each instance.
// Used on the UI thread only.
#pragma once

#include <QMetaObject>
#include <QString>
#include <QStringList>

#include <set>
#include <vector>

#include "localisation/TextCatalog.h"

namespace veltrum::l10n {
class TTP_Retranslator;
}

namespace veltrum::l10n::detail {

// One rule: properties of HClass (and descendants) never translated, or, with no
// property names, the whole class skipped or handed to SpecialHandler.
struct TClassMode {
  const QMetaObject* HClass = nullptr;
  TTranslator SpecialHandler;
  std::set<QString> PropertiesToIgnore;  // upper case
};

struct ComponentRules {
  std::set<QString> TC_IgnoreList;  // upper case; one call only
  // A class's rule stands before the rules of its ancestors.
  std::vector<TClassMode> TC_ClassHandling;        // one call only
  std::vector<TClassMode> TC_GlobalClassHandling;  // for the instance's life
  TTP_Retranslator* TC_Retranslator = nullptr;
};

}  // namespace veltrum::l10n::detail
