// Information the component library gives a person (a value replaced by its fallback):
// shown in an information box with an OK button by the shower the window installs.
// Without one (an unattended run, a test) the English text goes to standard error.
// Every message goes to the debug log as well. UI thread only.
#pragma once

#include <functional>

#include "platform/pure/MessageText.h"

namespace veltrum::storage {

using TInformationShower = std::function<void(const platform::TMessageText& message)>;

// Installs the shower (an empty one restores standard error).
void SetInformationShower(TInformationShower shower);
void ShowInformation(const platform::TMessageText& message);

}  // namespace veltrum::storage
