// The desktop's light or dark preference, from the freedesktop settings portal
// (org.freedesktop.appearance color-scheme: 1 prefers dark), asked only where a session
// bus already runs. No session bus, no portal or no answer within a short time all mean
// light.
#pragma once

namespace veltrum::toolkit {

bool DesktopPrefersDark();

}  // namespace veltrum::toolkit
