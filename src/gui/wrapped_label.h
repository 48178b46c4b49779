// A word-wrapped label that lays its text out once per width.
#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QString>
#include <array>

namespace hmr {

// QLabel computes its height for a width by laying its whole text out again on every call, and
// the window's nested layouts ask each wrapped label for the same few widths hundreds of times
// while it is first shown (two thirds of the time to its first paint went there). This label
// keeps the last few answers for as long as everything the answer depends on is unchanged: the
// text, the font, the margins, the alignment, wrapping and text format, and the screen's
// resolution. Each is compared on every call, so no change can leave a stale height behind.
//
// Plain text that fits on its lines at one width fits at every wider width, laid out the same:
// once a width gives the height of the unwrapped text, no wider width is laid out again.
class WrappedLabel : public QLabel {
public:
    explicit WrappedLabel(QWidget* parent = nullptr);
    explicit WrappedLabel(const QString& text, QWidget* parent = nullptr);

    int heightForWidth(int width) const override;

    // How many times a height was laid out rather than remembered.
    int layouts_made() const { return made; }

private:
    // What QLabel's height for a width depends on, besides the width.
    struct LayoutInputs {
        QString text;
        QFont font;
        QMargins contents_margins;
        int margin = 0;
        int indent = 0;
        int alignment = 0;
        bool word_wrap = false;
        int text_format = 0;
        int dpi = 0;
        qreal device_pixel_ratio = 0;

        bool operator==(const LayoutInputs&) const = default;
    };
    LayoutInputs layout_inputs() const;
    int unwrapped_height() const;

    struct Remembered {
        int width = -1;
        int height = 0;
    };
    mutable LayoutInputs remembered_for;
    mutable std::array<Remembered, 8> remembered{};
    mutable std::size_t next_slot = 0;
    // The narrowest width laid out so far at which no line of plain text was wrapped.
    mutable int unwrapped_from = -1;
    mutable int made = 0;
};

}  // namespace hmr
