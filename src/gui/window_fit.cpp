#include "gui/window_fit.h"

#include <algorithm>

namespace hmr {

WindowSizes fit_window_sizes(QSize available, QSize frame) {
    // A frame not known yet is QSize(), whose -1 × -1 would add a pixel each way.
    const QSize room = available - frame.expandedTo(QSize(0, 0));
    if (room.width() <= 0 || room.height() <= 0) {
        return {kMinimumWindowSize, kFirstWindowSize};
    }
    return {kMinimumWindowSize.boundedTo(room), kFirstWindowSize.boundedTo(room)};
}

QPoint fitted_position(const QRect& frame, const QRect& available) {
    const int x =
        std::max(available.left(), std::min(frame.left(), available.right() + 1 - frame.width()));
    const int y =
        std::max(available.top(), std::min(frame.top(), available.bottom() + 1 - frame.height()));
    return {x, y};
}

}  // namespace hmr
