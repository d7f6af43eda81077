// The standard and Qt headers most sources include, compiled once per library in the
// trees that turn VELTRUM_PCH on (cmake/Veltrum.cmake). A library sees the Qt headers of
// the Qt modules it links, and only those. The test tree compiles without it, so a
// source that forgets an include still fails there.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>
#if __has_include(<QString>)
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#endif
#if __has_include(<QPainter>)
#include <QAction>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#endif
#if __has_include(<QWidget>)
#include <QApplication>
#include <QWidget>
#endif
