#include "gui/wrapped_label.h"

#include <QMovie>
#include <QPicture>
#include <QPixmap>

namespace hmr {

WrappedLabel::WrappedLabel(QWidget* parent) : QLabel(parent) {}

WrappedLabel::WrappedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

WrappedLabel::LayoutInputs WrappedLabel::layout_inputs() const {
    return {text(),
            font(),
            contentsMargins(),
            margin(),
            indent(),
            static_cast<int>(alignment()),
            wordWrap(),
            static_cast<int>(textFormat()),
            logicalDpiY(),
            devicePixelRatioF()};
}

// QLabel works out its minimum size hint from its text laid out at the widest width, unwrapped
// (and remembers it until something changes); the layouts ask for it anyway.
int WrappedLabel::unwrapped_height() const {
    return QLabel::minimumSizeHint().height();
}

int WrappedLabel::heightForWidth(int width) const {
    if (!pixmap().isNull() || movie() != nullptr || !picture().isNull()) {
        return QLabel::heightForWidth(width);  // not laid-out text: nothing worth keeping
    }
    LayoutInputs inputs = layout_inputs();
    if (inputs == remembered_for) {
        for (const Remembered& entry : remembered) {
            if (entry.width == width) {
                return entry.height;
            }
        }
        if (unwrapped_from >= 0 && width >= unwrapped_from) {
            return unwrapped_height();
        }
    } else {
        remembered_for = std::move(inputs);
        remembered.fill(Remembered{});
        unwrapped_from = -1;
    }
    const int height = QLabel::heightForWidth(width);
    // Wrapping a line adds one, so the unwrapped height means that nothing was wrapped; and
    // text that fits on its lines at a width fits on the same lines at any wider one. (Rich
    // text may mix line heights, and is left to QLabel.)
    if (textFormat() == Qt::PlainText && height == unwrapped_height() &&
        (unwrapped_from < 0 || width < unwrapped_from)) {
        unwrapped_from = width;
    }
    remembered[next_slot] = {width, height};
    next_slot = (next_slot + 1) % remembered.size();
    ++made;
    return height;
}

}  // namespace hmr
