// The application style sheet: the whole light card look of the window, selected by widget
// class and object name. The status pill's tint is set per verdict on the pill itself.
#pragma once

#include <QString>

namespace hmr {

extern const QString STYLESHEET;

}  // namespace hmr
