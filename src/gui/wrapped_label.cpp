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
    } else {
        remembered_for = std::move(inputs);
        remembered.fill(Remembered{});
    }
    const int height = QLabel::heightForWidth(width);
    remembered[next_slot] = {width, height};
    next_slot = (next_slot + 1) % remembered.size();
    ++made;
    return height;
}

}  // namespace hmr
