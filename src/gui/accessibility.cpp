#include "gui/accessibility.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QFocusFrame>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLayoutItem>
#include <QList>
#include <QPair>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTextDocument>
#include <utility>

#include "gui/main_window.h"
#include "gui/widgets/app_logo.h"
#include "gui/widgets/card.h"
#include "gui/widgets/contact_link.h"
#include "gui/widgets/key_value_row.h"
#include "gui/widgets/link_line.h"
#include "gui/widgets/spoken_text.h"
#include "gui/widgets/status_mark.h"

namespace hmr {

namespace {

// A description said once, with the focus it came with, until the focus moves on.
constexpr char kNoticeProperty[] = "hmrNotice";
// Whether the widget was out of the view when last told.
constexpr char kOutOfViewProperty[] = "hmrOutOfView";

AccessibilityEventObserver& event_observer() {
    static AccessibilityEventObserver observer;
    return observer;
}

void send(QAccessibleEvent& event) {
    if (event_observer()) {
        event_observer()(event);
    }
    QAccessible::updateAccessibility(&event);
}

bool named(const QObject* object, const char* name) {
    return object->objectName() == QLatin1StringView(name);
}

using Relations = QList<QPair<QAccessibleInterface*, QAccessible::Relation>>;

// A button that sits in a card ("Detect again", beside the Current System heading) is labelled
// by the card's heading. Orca 43 names no section that the focus enters (it passes over them so
// that Down into a card says its name once, with the heading), but says a focused button's label
// before its name: Tab to the button from outside the card hears "Current System Detect again
// push button", the card's name once and then the button. The texts of a card are not labelled
// so: the walk reaches the heading before them.
bool labelled_by_card_heading(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) != nullptr &&
           qobject_cast<const Card*>(widget->parentWidget()) != nullptr;
}

QLabel* card_heading(const QWidget* card) {
    return card->findChild<QLabel*>(QStringLiteral("sectionTitle"), Qt::FindDirectChildrenOnly);
}

void add_relation(Relations& relations, QWidget* widget, QAccessible::Relation relation) {
    if (widget != nullptr) {
        if (QAccessibleInterface* related = QAccessible::queryAccessibleInterface(widget)) {
            relations.append({related, relation});
        }
    }
}

// The name and description a widget's spoken-text properties give, then the notice, then what
// Qt would say; the offscreen state of a widget scrolled out of view; and a reading stop is
// focusable, since the keyboard walk gives it the focus.
template <typename Base>
class Spoken : public Base {
public:
    using Base::Base;

    QString text(QAccessible::Text t) const override {
        const QWidget* w = this->widget();
        if (t == QAccessible::Name) {
            const QString name = spoken_property(w, kSpokenNameProperty);
            if (!name.isEmpty()) {
                return name;
            }
        } else if (t == QAccessible::Description) {
            const QString notice = spoken_property(w, kNoticeProperty);
            if (!notice.isEmpty()) {
                return notice;
            }
            const QString description = spoken_property(w, kSpokenDescriptionProperty);
            if (!description.isEmpty()) {
                return description;
            }
        }
        return Base::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State state = Base::state();
        if (!state.invisible && is_scrolled_out_of_view(this->widget())) {
            state.offscreen = true;
        }
        if (is_reading_stop(this->widget())) {
            state.focusable = true;
        }
        return state;
    }
};

using SpokenWidget = Spoken<QAccessibleWidget>;

// A container whose children are its widget's children without the decoration. Qt lists a
// widget's children from the widget tree and asks each child for its parent the same way, so
// filtering here keeps parent and child links consistent.
class ContainerInterface : public SpokenWidget {
public:
    ContainerInterface(QWidget* widget, QAccessible::Role role) : SpokenWidget(widget, role) {}

    int childCount() const override { return int(children().size()); }

    QAccessibleInterface* child(int index) const override {
        const QList<QAccessibleInterface*> list = children();
        return index >= 0 && index < list.size() ? list.at(index) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        return int(children().indexOf(const_cast<QAccessibleInterface*>(child)));
    }

private:
    QList<QAccessibleInterface*> children() const {
        QList<QAccessibleInterface*> list;
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
            QAccessibleInterface* child = QAccessibleWidget::child(i);
            if (child == nullptr) {
                continue;
            }
            const auto* widget = qobject_cast<const QWidget*>(child->object());
            if (widget == nullptr || !is_decoration(widget)) {
                list << child;
            }
        }
        return list;
    }
};

// A card: a group named after its section title.
class CardInterface final : public ContainerInterface {
public:
    explicit CardInterface(Card* card) : ContainerInterface(card, kCardRole) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            if (const auto* heading =
                    widget()->findChild<QLabel*>(QStringLiteral("sectionTitle"))) {
                return heading->text();
            }
        }
        return ContainerInterface::text(t);
    }
};

// A label, read as its text (a heading or static text); a card's heading is the label of the
// buttons beside it.
class LabelInterface final : public SpokenWidget {
public:
    LabelInterface(QLabel* label, QAccessible::Role role) : SpokenWidget(label, role) {}

    Relations relations(QAccessible::Relation match) const override {
        Relations relations = SpokenWidget::relations(match);
        const QWidget* card = widget()->parentWidget();
        if ((match & QAccessible::Labelled) && card != nullptr && card_heading(card) == widget()) {
            for (QWidget* sibling :
                 card->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (labelled_by_card_heading(sibling)) {
                    add_relation(relations, sibling, QAccessible::Labelled);
                }
            }
        }
        return relations;
    }

    QString text(QAccessible::Text t) const override {
        const auto* label = static_cast<const QLabel*>(widget());
        if (t == QAccessible::Name && spoken_property(label, kSpokenNameProperty).isEmpty() &&
            label->accessibleName().isEmpty()) {
            if (label->textFormat() == Qt::PlainText ||
                (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()))) {
                return label->text();
            }
            QTextDocument document;
            document.setHtml(label->text());
            return document.toPlainText();
        }
        return SpokenWidget::text(t);
    }

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
};

// What a user presses (a link, a button): no children, a press action first among its
// actions, and the key that presses it where there is one.
class PressableInterface : public SpokenWidget {
public:
    using SpokenWidget::SpokenWidget;

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }

    QStringList actionNames() const override {
        return QStringList{pressAction()} + SpokenWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (action == pressAction()) {
            press();
        } else {
            SpokenWidget::doAction(action);
        }
    }

    QStringList keyBindingsForAction(const QString& action) const override {
        const QString key = press_key();
        if (action == pressAction() && !key.isEmpty()) {
            return {key};
        }
        return SpokenWidget::keyBindingsForAction(action);
    }

protected:
    virtual void press() = 0;
    // The key that presses it; empty for none.
    virtual QString press_key() const = 0;
};

// A link (the contact line, the hardware verdict line): pressed with Return to open it.
class LinkInterface : public PressableInterface {
public:
    explicit LinkInterface(QWidget* widget) : PressableInterface(widget, QAccessible::Link) {}

    QAccessible::State state() const override {
        QAccessible::State state = PressableInterface::state();
        state.linked = true;
        return state;
    }

protected:
    QString press_key() const override { return QStringLiteral("Return"); }
};

// The contact line: a link whose value is its URL and whose description its e-mail address.
class ContactLinkInterface final : public LinkInterface {
public:
    explicit ContactLinkInterface(ContactLink* link) : LinkInterface(link) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name:
                return ContactLink::spoken_text();
            case QAccessible::Value:
                return link()->url().toString();
            case QAccessible::Description:
                // AT-SPI carries no value for a link: the address is read from here.
                return spoken_property(link(), kNoticeProperty).isEmpty() ? link()->email()
                                                                          : LinkInterface::text(t);
            default:
                return LinkInterface::text(t);
        }
    }

private:
    void press() override { link()->open(); }
    ContactLink* link() const { return static_cast<ContactLink*>(widget()); }
};

// A line that leads elsewhere in the window, read as its text.
class LinkLineInterface final : public LinkInterface {
public:
    explicit LinkLineInterface(LinkLine* line) : LinkInterface(line) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && spoken_property(line(), kSpokenNameProperty).isEmpty()) {
            return line()->text();
        }
        return LinkInterface::text(t);
    }

private:
    void press() override { line()->activate(); }
    LinkLine* line() const { return static_cast<LinkLine*>(widget()); }
};

// A push button: its text as the name, its description said only when set (never the tooltip,
// which repeats the name), the window's shortcut for it as the press action's key, and the
// heading of the card it sits in as its label.
class ButtonInterface final : public PressableInterface {
public:
    explicit ButtonInterface(QAbstractButton* button)
        : PressableInterface(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && spoken_property(button(), kSpokenNameProperty).isEmpty()) {
            return QString(button()->text()).remove(QLatin1Char('&'));
        }
        if (t == QAccessible::Description) {
            const QString description = PressableInterface::text(t);
            return description == button()->toolTip() ? QString() : description;
        }
        if (t == QAccessible::Accelerator) {
            return spoken_property(button(), kShortcutProperty);
        }
        return PressableInterface::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State state = PressableInterface::state();
        state.pressed = button()->isDown();
        return state;
    }

    Relations relations(QAccessible::Relation match) const override {
        Relations relations = PressableInterface::relations(match);
        if ((match & QAccessible::Label) && labelled_by_card_heading(button())) {
            add_relation(relations, card_heading(button()->parentWidget()), QAccessible::Label);
        }
        return relations;
    }

private:
    void press() override { button()->animateClick(); }
    QString press_key() const override { return spoken_property(button(), kShortcutProperty); }
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

// The body: a container whose text is the window's reading order, for a screen reader's say-all.
// The text is read, not shown: its characters have no place on screen (flat review reads the
// texts themselves), and its caret stays at the start, so that each say-all from the body reads
// all of it (Orca leaves the caret where the last one ended).
class BodyInterface final : public ContainerInterface, public QAccessibleTextInterface {
public:
    explicit BodyInterface(QScrollArea* scroll)
        : ContainerInterface(scroll, QAccessible::Client), scroll(scroll) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return ContainerInterface::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override { return ContainerInterface::text(t); }

    QString text(int start, int end) const override { return whole().mid(start, end - start); }
    int characterCount() const override { return int(whole().size()); }

    // A line (a sentence too) is one text of a card, with its line break.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                         int* end) const override {
        if (boundary != QAccessible::LineBoundary && boundary != QAccessible::SentenceBoundary) {
            return QAccessibleTextInterface::textAtOffset(offset, boundary, start, end);
        }
        const QString all = whole();
        if (offset < 0 || offset >= all.size()) {
            *start = *end = int(all.size());
            return QString();
        }
        // From offset - 1 backwards; lastIndexOf would take -1 for the text's end.
        *start = offset == 0 ? 0 : int(all.lastIndexOf(QLatin1Char('\n'), offset - 1)) + 1;
        const qsizetype line_end = all.indexOf(QLatin1Char('\n'), offset);
        *end = line_end < 0 ? int(all.size()) : int(line_end) + 1;
        return all.mid(*start, *end - *start);
    }

    // Orca asks for each line it reads to be scrolled into view: the body scrolls to its text.
    void scrollToSubstring(int start, int /*end*/) override {
        const QList<QWidget*> stops = reading_stops(scroll->widget());
        const QString all = whole();
        const qsizetype line = all.left(start).count(QLatin1Char('\n'));
        if (line < stops.size()) {
            scroll->ensureWidgetVisible(stops.at(line), 0, 40);
        }
    }

    void selection(int /*index*/, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int /*start*/, int /*end*/) override {}
    void removeSelection(int /*index*/) override {}
    void setSelection(int /*index*/, int /*start*/, int /*end*/) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int /*position*/) override {}
    QRect characterRect(int /*offset*/) const override { return QRect(); }
    int offsetAtPoint(const QPoint& /*point*/) const override { return -1; }
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return QString();
    }

private:
    QString whole() const { return reading_text(scroll->widget()); }

    QScrollArea* scroll;
};

// Decided by the widget alone, since Qt asks once for each class of the widget's ancestry, and
// often before the widget has a parent: setting a label's text already makes Qt ask. Widgets
// that take their object name after construction are named before they are given a text.
QAccessibleInterface* window_interface(const QString& /*class_name*/, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    if (qobject_cast<MainWindow*>(widget) != nullptr) {
        // A window, so that its title is spoken as the window's; not the "filler" of a widget.
        return new ContainerInterface(widget, QAccessible::Window);
    }
    if (auto* card = qobject_cast<Card*>(widget)) {
        return new CardInterface(card);
    }
    if (auto* link = qobject_cast<ContactLink*>(widget)) {
        return new ContactLinkInterface(link);
    }
    if (auto* line = qobject_cast<LinkLine*>(widget)) {
        return new LinkLineInterface(line);
    }
    if (auto* button = qobject_cast<QPushButton*>(widget);
        button != nullptr && named(button, "ghostBtn")) {
        return new ButtonInterface(button);
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        const bool heading = named(label, "sectionTitle") || named(label, "title");
        return new LabelInterface(label, heading ? QAccessible::Heading : QAccessible::StaticText);
    }
    const QMetaObject* type = widget->metaObject();
    // The body: a scroll area (not the text fields, which are scroll areas too) whose name and
    // description carry both verdicts.
    if (type == &QScrollArea::staticMetaObject) {
        return new BodyInterface(static_cast<QScrollArea*>(widget));
    }
    // Plain frames: the header, the footer and the inset boxes. Not the labels and the scroll
    // area, which are frames too but have interfaces of their own.
    if (type == &QFrame::staticMetaObject) {
        return new ContainerInterface(widget, kFrameRole);
    }
    // Plain containers (rows, lines, boxes) stay what Qt makes of them, without decoration.
    if (type == &QWidget::staticMetaObject || type == &KeyValueRow::staticMetaObject) {
        return new ContainerInterface(widget, QAccessible::Client);
    }
    return nullptr;
}

void forget_notice(QWidget* old_focus, QWidget* /*new_focus*/) {
    if (old_focus != nullptr && old_focus->property(kNoticeProperty).isValid()) {
        old_focus->setProperty(kNoticeProperty, QVariant());
    }
}

void collect_stops(const QLayout* layout, const QWidget* root, QList<QWidget*>& stops) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* widget = item->widget()) {
            if (!widget->isVisibleTo(root)) {
                continue;
            }
            if (is_reading_stop(widget)) {
                stops << widget;
            } else if (const QLayout* inner = widget->layout()) {
                collect_stops(inner, root, stops);
            }
        } else if (const QLayout* nested = item->layout()) {
            collect_stops(nested, root, stops);
        }
    }
}

// Tells screen readers which widgets of the view came into it or left it.
class OutOfViewWatcher final : public QObject {
public:
    explicit OutOfViewWatcher(QScrollArea* scroll) : QObject(scroll), scroll(scroll) {
        for (QScrollBar* bar : {scroll->verticalScrollBar(), scroll->horizontalScrollBar()}) {
            connect(bar, &QScrollBar::valueChanged, this, &OutOfViewWatcher::update);
        }
        // A resized view, or a body whose cards grew or shrank, moves widgets in or out too.
        scroll->viewport()->installEventFilter(this);
        if (scroll->widget() != nullptr) {
            scroll->widget()->installEventFilter(this);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            update();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void update() {
        if ((!QAccessible::isActive() && !event_observer()) || scroll->widget() == nullptr) {
            return;
        }
        for (QWidget* widget : scroll->widget()->findChildren<QWidget*>()) {
            if (!widget->isVisible() || is_decoration(widget)) {
                continue;
            }
            const bool out = is_scrolled_out_of_view(widget);
            const QVariant was = widget->property(kOutOfViewProperty);
            widget->setProperty(kOutOfViewProperty, out);
            if (was.isValid() && was.toBool() != out) {
                // The bridge tells AT-SPI clients "showing" changed; they read the state again.
                QAccessibleEvent changed(widget,
                                         out ? QAccessible::ObjectHide : QAccessible::ObjectShow);
                send(changed);
            }
        }
    }

    QScrollArea* scroll;
};

}  // namespace

void install_accessibility() {
    // Qt ignores a factory that is installed already.
    QAccessible::installFactory(window_interface);
    static bool watching_focus = false;
    if (!watching_focus && qApp != nullptr) {
        watching_focus = true;
        QObject::connect(qApp, &QApplication::focusChanged, qApp, forget_notice);
    }
}

bool is_decoration(const QWidget* widget) {
    if (qobject_cast<const QFocusFrame*>(widget) != nullptr ||
        qobject_cast<const AppLogo*>(widget) != nullptr ||
        dynamic_cast<const StatusMark*>(widget) != nullptr) {
        return true;
    }
    // A row's key: its value is named "key: value".
    return qobject_cast<const QLabel*>(widget) != nullptr &&
           (named(widget, "bullet") || named(widget, "kvKey"));
}

bool is_scrolled_out_of_view(const QWidget* widget) {
    for (const QWidget* parent = widget->parentWidget(); parent != nullptr;
         parent = parent->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
        if (area != nullptr && area->viewport() == parent) {
            const QRect shown(widget->mapTo(parent, QPoint(0, 0)), widget->size());
            return !shown.intersects(parent->rect());
        }
    }
    return false;
}

bool is_reading_stop(const QWidget* widget) {
    const auto* label = qobject_cast<const QLabel*>(widget);
    return label != nullptr && !is_decoration(label) &&
           qobject_cast<const ContactLink*>(label) == nullptr && !label->text().trimmed().isEmpty();
}

QList<QWidget*> reading_stops(QWidget* root) {
    QList<QWidget*> stops;
    if (const QLayout* layout = root->layout()) {
        collect_stops(layout, root, stops);
    }
    return stops;
}

QString reading_text(QWidget* root) {
    QStringList lines;
    if (root != nullptr) {
        for (QWidget* stop : reading_stops(root)) {
            if (QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(stop)) {
                lines << spoken->text(QAccessible::Name);
            }
        }
    }
    return lines.join(QLatin1Char('\n'));
}

void announce_focus(QWidget* widget, const QString& notice) {
    widget->setProperty(kNoticeProperty, notice.isEmpty() ? QVariant() : QVariant(notice));
    if (QAccessibleInterface* old = QAccessible::queryAccessibleInterface(widget)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
    }
    QAccessibleEvent focus(widget, QAccessible::Focus);
    send(focus);
}

void observe_accessibility_events(AccessibilityEventObserver observer) {
    event_observer() = std::move(observer);
}

void watch_scrolled_out_of_view(QScrollArea* scroll) {
    new OutOfViewWatcher(scroll);
}

}  // namespace hmr
