// The soft shadow that lifts every card off the window background.
#pragma once

class QWidget;

namespace hmr {

// Black at `alpha`/255, blurred by `blur`, offset `y` pixels down. Replaces any effect the widget
// had (Qt deletes the old one).
void drop_shadow(QWidget* widget, int blur = 28, int y = 6, int alpha = 42);

}  // namespace hmr
