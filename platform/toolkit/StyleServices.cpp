#include "platform/toolkit/StyleServices.h"

#include <QApplication>
#include <QStyle>

namespace veltrum::toolkit {

QStyle& GetThemeStyleServices() { return *QApplication::style(); }

}  // namespace veltrum::toolkit
