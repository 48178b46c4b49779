#include "gui/widgets/key_value_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>
#include <cstddef>
#include <utility>

#include "gui/widgets/spoken_text.h"
#include "gui/widgets/wrapped_label.h"
#include "report/presentation.h"
#include "text/bounded_text.h"
#include "text/escaped_text.h"

namespace hmr {

namespace {

// The longest text that shown_text() gives: each character escaped to at most ten
// ("\U000e0001"), and the "…".
constexpr std::size_t kLongestShownText = 10 * kMaxShownCharacters + 1;

// Values come from the registry and may be one unbroken word of any length; laying that out
// costs time and memory that grow steeply with its length, so only its head is shown, and
// nothing in it may reverse or split the line. The window hands over values shown already
// (shown_text); escaping them again changes nothing, and the bound leaves them whole.
QString bounded(const QString& text) {
    return QString::fromStdString(
        escape_control_characters(bounded_label(text.toStdString(), kLongestShownText)));
}

}  // namespace

// A key that may share its width with the keys of other rows.
class KeyLabel final : public WrappedLabel {
public:
    using Group = std::vector<const KeyLabel*>;

    using WrappedLabel::WrappedLabel;

    void join(std::shared_ptr<const Group> keys) { group = std::move(keys); }

    QSize sizeHint() const override {
        return widest(WrappedLabel::sizeHint(), &KeyLabel::own_hint);
    }
    QSize minimumSizeHint() const override {
        return widest(WrappedLabel::minimumSizeHint(), &KeyLabel::own_minimum_hint);
    }

private:
    QSize own_hint() const { return WrappedLabel::sizeHint(); }
    QSize own_minimum_hint() const { return WrappedLabel::minimumSizeHint(); }

    QSize widest(QSize own, QSize (KeyLabel::*hint)() const) const {
        if (group) {
            for (const KeyLabel* other : *group) {
                if (other != this) {
                    own.setWidth(std::max(own.width(), (other->*hint)().width()));
                }
            }
        }
        return own;
    }

    // Shared by the rows, which live and die with the one box that holds them.
    std::shared_ptr<const Group> group;
};

KeyValueRow::KeyValueRow(const QString& key, const QString& value, QWidget* parent)
    : QWidget(parent), key(key) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(16);

    key_label = new KeyLabel(key, this);
    key_label->setObjectName(QStringLiteral("kvKey"));
    key_label->setTextFormat(Qt::PlainText);
    key_label->setMinimumWidth(150);

    value_label = new WrappedLabel(this);
    value_label->setObjectName(QStringLiteral("kvValue"));
    // Values come from the registry: markup in them must show as typed, not render.
    value_label->setTextFormat(Qt::PlainText);
    value_label->setWordWrap(true);
    // A value may be one unbroken word of kMaxShownCharacters: cut at the card's edge rather
    // than widening the column, every card and its shadow far beyond the window.
    value_label->setMinimumWidth(1);
    set_value(value);

    layout->addWidget(key_label, 0, Qt::AlignTop);
    layout->addWidget(value_label, 1, Qt::AlignTop);
}

void KeyValueRow::set_value(const QString& value) {
    const QString shown = bounded(value);
    value_label->setText(shown);
    // A screen reader reads the value label alone when it takes focus; give it its key. A dash
    // (or nothing) read alone says nothing.
    const bool given = !shown.isEmpty() && shown != QStringLiteral("\u2014");
    set_spoken_name(value_label,
                    key + QStringLiteral(": ") + (given ? shown : QStringLiteral("none")));
}

QString KeyValueRow::value() const {
    return value_label->text();
}

void KeyValueRow::align_keys(std::initializer_list<KeyValueRow*> rows) {
    auto keys = std::make_shared<KeyLabel::Group>();
    for (const KeyValueRow* row : rows) {
        keys->push_back(row->key_label);
    }
    for (const KeyValueRow* row : rows) {
        row->key_label->join(keys);
    }
}

}  // namespace hmr
