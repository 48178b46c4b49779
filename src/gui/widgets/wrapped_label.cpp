#include "gui/widgets/wrapped_label.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QMovie>
#include <QPicture>
#include <QPixmap>
#include <QStyle>
#include <QTextLine>
#include <QTextOption>
#include <QtMath>
#include <algorithm>
#include <limits>

namespace hmr {

namespace {

// The slot of the one layout of text that does not wrap: the width it is given changes nothing.
constexpr int kAnyWidth = std::numeric_limits<int>::min();

// The flags whose layout broken_into_lines() works out itself: QLabel's alignment, its tabs
// expanded, wrapping. Justified text is stretched line by line, which it does not do.
constexpr int kBrokenHere =
    Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask | Qt::TextExpandTabs | Qt::TextWordWrap;

}  // namespace

WrappedLabel::WrappedLabel(QWidget* parent) : QLabel(parent) {}

WrappedLabel::WrappedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

WrappedLabel::LayoutInputs WrappedLabel::layout_inputs() const {
    return {
        text(),       font(),        contentsMargins(),
        margin(),     indent(),      static_cast<int>(alignment()),
        wordWrap(),   minimumSize(), maximumWidth(),
        frameWidth(), logicalDpiY(), devicePixelRatioF(),
    };
}

// Plain text, laid out by QLabel with QFontMetrics and nothing else. Rich or selectable text is
// laid out by a text document, a picture is not text, and a buddy's shortcut changes the flags.
bool WrappedLabel::sized_here() const {
    return textFormat() == Qt::PlainText && !text().isEmpty() && buddy() == nullptr &&
           !(textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)) &&
           pixmap().isNull() && movie() == nullptr && picture().isNull();
}

void WrappedLabel::forget_if_changed() const {
    LayoutInputs inputs = layout_inputs();
    if (inputs != remembered_for) {
        remembered_for = std::move(inputs);
        remembered.fill(Remembered{});
        unwrapped_from = -1;
        shaped.reset();
    }
}

QRect WrappedLabel::laid_out(int inner_width, int flags) const {
    const int slot_width = (flags & Qt::TextWordWrap) != 0 ? inner_width : kAnyWidth;
    for (const Remembered& entry : remembered) {
        if (entry.width == slot_width) {
            return entry.bounds;
        }
    }
    const QRect bounds = broken_into_lines(inner_width, flags);
    remembered[next_slot] = {slot_width, bounds};
    next_slot = (next_slot + 1) % remembered.size();
    ++made;
    return bounds;
}

// What qt_format_text() does for QFontMetrics::boundingRect() before it lays the text out: a
// carriage return is a space, a line feed a line separator, a tab a space unless tabs are expanded
// (at eight x's), and the layout is left to right, aligned left (the alignment is applied to the
// bounding rect afterwards).
void WrappedLabel::shape(int visual) const {
    const QFontMetricsF metrics(font());
    const bool expand_tabs = (visual & Qt::TextExpandTabs) != 0 && (visual & Qt::AlignLeft) != 0;
    QString prepared = text();
    int tab_stops = 0;
    for (QChar& character : prepared) {
        if (character == u'\r') {
            character = u' ';
        } else if (character == u'\n') {
            character = QChar::LineSeparator;
        } else if (character == u'\t') {
            if (!expand_tabs) {
                character = u' ';
            } else if (tab_stops == 0) {
                tab_stops = qRound(metrics.horizontalAdvance(QChar(u'x')) * 8);
            }
        }
    }
    QTextOption option;
    if (option.tabStopDistance() < 0 && tab_stops > 0) {
        option.setTabStopDistance(tab_stops);
    }
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    shaped = std::make_unique<QTextLayout>(prepared, font());
    shaped->setTextOption(option);
    shaped->setCacheEnabled(true);
    // Never ended: QTextLayout::endLayout() only settles a line left without a width, and every
    // line here has one; the next beginLayout() would throw the shaping away.
    shaped->beginLayout();
    shaped_with = visual;
    ++shapings;
}

// The lines as qt_format_text() makes them for a bounding rect `inner_width` wide and 2000 high:
// each on a whole pixel below the last plus the font's leading, as wide as the width (or without
// bound where the text does not wrap), the rect as high as the lines and as wide as the widest,
// placed by the alignment.
QRect WrappedLabel::broken_into_lines(int inner_width, int flags) const {
    const int visual =
        static_cast<int>(QStyle::visualAlignment(Qt::LeftToRight, Qt::Alignment(QFlag(flags))));
    const QString& source = text();
    if ((flags & ~kBrokenHere) != 0 || (visual & Qt::AlignJustify) == Qt::AlignJustify ||
        source.contains(QChar(u'\x9c'))) {  // a string of several length variants
        return fontMetrics().boundingRect(0, 0, inner_width, 2000, flags, source);
    }
    if (shaped == nullptr || shaped_with != visual) {
        shape(visual);
    }
    const QRectF rect(0, 0, inner_width, 2000);
    const qreal line_width =
        (visual & Qt::TextWordWrap) != 0 ? std::max<qreal>(0, rect.width()) : 0x01000000;
    const qreal leading = QFontMetricsF(font()).leading();
    qreal height = -leading;
    qreal width = 0;
    shaped->clearLayout();
    for (QTextLine line = shaped->createLine(); line.isValid(); line = shaped->createLine()) {
        line.setLineWidth(line_width);
        height += leading;
        height = qCeil(height);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent() +
                  (line.leadingIncluded() ? std::max<qreal>(0, line.leading()) : 0);
        width = std::max(width, line.naturalTextWidth());
    }
    qreal x = 0;
    qreal y = 0;
    if ((visual & Qt::AlignBottom) != 0) {
        y = rect.height() - height;
    } else if ((visual & Qt::AlignVCenter) != 0) {
        y = (rect.height() - height) / 2;
    }
    if ((visual & Qt::AlignRight) != 0) {
        x = rect.width() - width;
    } else if ((visual & Qt::AlignHCenter) != 0) {
        x = (rect.width() - width) / 2;
    }
    return QRectF(rect.x() + x, rect.y() + y, width, height).toAlignedRect();
}

// What QLabel works out for plain text, step by step: the width less the margins, the indent
// and the contents margins; laid out with the label's alignment (centring turned off, as it only
// moves the text), tabs expanded, wrapped if it wraps; for the size it prefers, a wrapped text
// is tried at 80 average characters, and half and a quarter of that where it fits on a few lines.
QSize WrappedLabel::size_for_width(int width) const {
    if (minimumWidth() > 0) {
        width = std::max(width, minimumWidth());
    }
    const QMargins margins = contentsMargins();
    const QSize contents_margin(margins.left() + margins.right(), margins.top() + margins.bottom());
    int hextra = 2 * margin();
    int vextra = hextra;
    const QFontMetrics metrics = fontMetrics();
    const Qt::Alignment direction_free = alignment();
    const int align = static_cast<int>(QStyle::visualAlignment(
        text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight, direction_free));
    int indent_pixels = indent();
    if (indent_pixels < 0 && frameWidth() != 0) {
        indent_pixels = metrics.horizontalAdvance(QLatin1Char('x')) - margin() * 2;
    }
    if (indent_pixels > 0) {
        if ((align & Qt::AlignLeft) != 0 || (align & Qt::AlignRight) != 0) {
            hextra += indent_pixels;
        }
        if ((align & Qt::AlignTop) != 0 || (align & Qt::AlignBottom) != 0) {
            vextra += indent_pixels;
        }
    }
    const int flags = (align | Qt::TextExpandTabs | (wordWrap() ? Qt::TextWordWrap : 0)) &
                      ~(Qt::AlignVCenter | Qt::AlignHCenter);
    const bool try_width = width < 0 && wordWrap();
    if (try_width) {
        width = std::min(metrics.averageCharWidth() * 80, maximumWidth());
    } else if (width < 0) {
        width = 2000;
    }
    width -= hextra + contents_margin.width();
    QRect bounds = laid_out(width, flags);
    if (try_width && bounds.height() < 4 * metrics.lineSpacing() && bounds.width() > width / 2) {
        bounds = laid_out(width / 2, flags);
    }
    if (try_width && bounds.height() < 2 * metrics.lineSpacing() && bounds.width() > width / 4) {
        bounds = laid_out(width / 4, flags);
    }
    const QSize contents(bounds.width() + hextra, bounds.height() + vextra);
    return (contents + contents_margin).expandedTo(minimumSize());
}

QSize WrappedLabel::sizeHint() const {
    if (!sized_here()) {
        return QLabel::sizeHint();
    }
    ensurePolished();  // the style sheet sets the font and margins on polish
    forget_if_changed();
    return size_for_width(-1);
}

QSize WrappedLabel::minimumSizeHint() const {
    if (!sized_here()) {
        return QLabel::minimumSizeHint();
    }
    ensurePolished();
    forget_if_changed();
    const QSize preferred = size_for_width(-1);
    // As high as one unwrapped line, as wide as the widest word (wrapped at every word).
    QSize minimum(size_for_width(0).width(), size_for_width(QWIDGETSIZE_MAX).height());
    if (preferred.height() < minimum.height()) {
        minimum.setHeight(preferred.height());
    }
    return minimum;
}

int WrappedLabel::heightForWidth(int width) const {
    if (!sized_here()) {
        return QLabel::heightForWidth(width);
    }
    forget_if_changed();
    if (!wordWrap() || width > QWIDGETSIZE_MAX) {
        return size_for_width(width).height();
    }
    // A wider width never wraps more, so the height never grows with the width: once a width
    // gives the height of the widest a label can be, every wider width gives it too.
    const int widest = size_for_width(QWIDGETSIZE_MAX).height();
    if (unwrapped_from >= 0 && width >= unwrapped_from) {
        return widest;
    }
    const int height = size_for_width(width).height();
    if (height == widest) {
        unwrapped_from = width;
    }
    return height;
}

}  // namespace hmr
