#include "gui/drop_shadow.h"

#include <QColor>
#include <QGraphicsDropShadowEffect>
#include <QWidget>

namespace hmr {

void drop_shadow(QWidget* widget, int blur, int y, int alpha) {
    auto* effect = new QGraphicsDropShadowEffect(widget);
    effect->setBlurRadius(blur);
    effect->setOffset(0, y);
    effect->setColor(QColor(0, 0, 0, alpha));
    widget->setGraphicsEffect(effect);
}

}  // namespace hmr
