#include "platform/removal/DeletionFailure.h"

#include <cerrno>
#include <string>

#include "platform/ErrorText.h"
#include "platform/Process.h"

namespace veltrum::platform {

bool IsDescriptorLimit(int error) { return error == EMFILE || error == ENFILE; }

TMessageText DescriptorLimitReason(int error) {
  if (error == ENFILE) {
    return Said("%1: the system's limit of open files stopped the delete here; what it had not deleted yet was left "
                "as it was")
        .Text(ErrorText(error));
  }
  return Said("%1: this program's limit of open files (ulimit -n: %2) stopped the delete here; what it had not "
              "deleted yet was left as it was")
      .Text(ErrorText(error))
      .Text(std::to_string(OpenFileLimit()));
}

}  // namespace veltrum::platform
