// A plain-text label that lays its text out once per width.
#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTextLayout>
#include <array>
#include <memory>

namespace hmr {

// QLabel lays its whole text out again for every size it is asked for: three times for its size
// hints alone (at its preferred width, unwrapped and wrapped at every word, even when it does not
// wrap at all), and once more for every height for a width, which the window's nested layouts
// ask of each wrapped label for the same few widths hundreds of times while it is first shown.
// This label works its sizes out as QLabel does, from layouts kept by width for as long as
// everything they depend on is unchanged: the text, the font, margins, indent, alignment,
// wrapping, minimum and maximum size, frame and the screen's resolution. Each is compared on
// every call, so no change can leave a stale size behind.
//
// Plain text that fits on its lines at one width fits at every wider width, laid out the same:
// once a width leaves it as it is unwrapped, no wider width is laid out again.
//
// Shaping the text (finding its glyphs and their advances) is most of laying it out, and does not
// depend on the width: the text is shaped once and only broken into lines again for each width,
// with the steps QFontMetrics::boundingRect() takes for these flags.
//
// Rich text, selectable text, a buddy's shortcut or a picture are QLabel's own.
class WrappedLabel : public QLabel {
public:
    explicit WrappedLabel(QWidget* parent = nullptr);
    explicit WrappedLabel(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

    // How many times the text was laid out for a size rather than remembered.
    int layouts_made() const { return made; }
    // How many times the text was shaped for those layouts.
    int shapings_made() const { return shapings; }

private:
    // Everything QLabel's sizes depend on, besides the width asked for.
    struct LayoutInputs {
        QString text;
        QFont font;
        QMargins contents_margins;
        int margin = 0;
        int indent = 0;
        int alignment = 0;
        bool word_wrap = false;
        QSize minimum_size;
        int maximum_width = 0;
        int frame_width = 0;
        int dpi = 0;
        qreal device_pixel_ratio = 0;

        bool operator==(const LayoutInputs&) const = default;
    };
    LayoutInputs layout_inputs() const;
    // Drops every remembered layout once anything they depend on has changed; each size asked
    // for starts here.
    void forget_if_changed() const;
    bool sized_here() const;
    // QLabel's size of its text for a width (-1: the size it prefers).
    QSize size_for_width(int width) const;
    // The text's bounding rect laid out `inner_width` wide, with QLabel's flags.
    QRect laid_out(int inner_width, int flags) const;
    // The same, from the text shaped once (QFontMetrics::boundingRect() for flags it does not
    // cover).
    QRect broken_into_lines(int inner_width, int flags) const;
    // The text as QFontMetrics::boundingRect() lays it out with the flags `visual` (alignment
    // made visual), shaped and ready to be broken into lines.
    void shape(int visual) const;

    struct Remembered {
        int width = -1;
        QRect bounds;
    };
    mutable LayoutInputs remembered_for;
    mutable std::array<Remembered, 12> remembered{};
    mutable std::size_t next_slot = 0;
    // The narrowest width asked for that gave the height of the widest.
    mutable int unwrapped_from = -1;
    mutable int made = 0;
    // Kept between widths in the middle of its layout: beginning a layout again shapes it again.
    mutable std::unique_ptr<QTextLayout> shaped;
    mutable int shaped_with = 0;  // the visual flags it was shaped for
    mutable int shapings = 0;
};

}  // namespace hmr
