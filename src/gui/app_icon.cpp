#include "app_icon.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QRect>
#include <algorithm>
#include <cmath>

#include "palette.h"

namespace hmr {

QPixmap make_app_pixmap(int size, qreal device_pixel_ratio) {
    const int device_size = static_cast<int>(std::lround(size * device_pixel_ratio));
    QPixmap pixmap(device_size, device_size);
    pixmap.setDevicePixelRatio(device_pixel_ratio);
    pixmap.fill(Qt::transparent);

    // The painter works in logical pixels; the ratio above maps them onto the device pixels.
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRect square(0, 0, size, size);
    const int radius = static_cast<int>(size * 0.22);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(COLOR_ACCENT));
    painter.drawRoundedRect(square, radius, radius);

    painter.setBrush(QColor(255, 255, 255, 28));
    painter.drawRoundedRect(square.adjusted(0, 0, 0, -size / 2), radius, radius);

    const QString monogram = QStringLiteral("HMR");
    QFont font(QStringLiteral("Segoe UI"));
    font.setBold(true);
    font.setPixelSize(static_cast<int>(size * 0.42));
    // Segoe UI fits the tile; a wider fallback font (where Segoe UI is missing) would be
    // clipped at both edges, so it is scaled down to fit instead.
    const qreal width = QFontMetricsF(font).horizontalAdvance(monogram);
    if (width > size) {
        font.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * 0.9 * size / width)));
    }
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(square, Qt::AlignCenter, monogram);
    painter.end();
    return pixmap;
}

QIcon make_app_icon(int size) {
    return QIcon(make_app_pixmap(size));
}

}  // namespace hmr
