// What screen readers get of the window, in one place (AT-SPI on Linux, UI Automation on
// Windows are both fed from these interfaces):
// - the window as a window (its title spoken), cards and plain frames as groups named after
//   their heading (Qt reports a QFrame as a window-like "frame", inside which screen readers
//   drop focus changes), section titles as headings, the contact line and the hardware verdict
//   line as links that a press opens, "Detect again" as a button with its shortcut, labelled by
//   the heading of the card it sits in (Orca says that label before the button's name, so that
//   Tab into the card names the card once);
// - decoration (bullets, the logo, the keys that a row's value already names, status dots)
//   left out of the tree;
// - names and descriptions read from the spoken-text properties first (widgets/spoken_text.h),
//   so that a refresh renames without the change events Orca 43 fails on;
// - widgets scrolled out of the body's view reported offscreen (not "showing"), and told so as
//   the body scrolls;
// - the reading stops: the texts of the cards that the keyboard walks in visual order;
// - the body's text: those stops' names, one a line, so that a screen reader's say-all (Orca's
//   KP_Plus, which reads the focused object's text interface) reads every card to the end from
//   the body. Orca would go on from one text to the next by their flows-to relation, which
//   Qt 6.4's bridges cannot send (they map only the label and controller relations).
#pragma once

#include <QAccessible>
#include <QList>
#include <QString>
#include <functional>

class QAccessibleEvent;
class QScrollArea;
class QWidget;

namespace hmr {

// The role of a card (named after its heading) and of a plain frame (the header, the footer, the
// inset boxes). Qt's AT-SPI bridge makes a panel of a grouping or a pane, and Orca 43 reads a
// panel that the focus enters as an ancestor: its name, "panel", and then every label in it that
// is on screen and three words or longer, which it reads again as the focus reaches each. A
// section it passes over: the heading, the first text of each card, says the card's name once,
// and a button in a card is labelled by the heading, which Orca says as the button takes the
// focus. UI Automation makes a group and a pane of them, which Narrator and NVDA name once, as
// the focus enters the group (Qt 6.4 gives UI Automation no label relation).
#ifdef Q_OS_WIN
inline constexpr QAccessible::Role kCardRole = QAccessible::Grouping;
inline constexpr QAccessible::Role kFrameRole = QAccessible::Pane;
#else
inline constexpr QAccessible::Role kCardRole = QAccessible::Section;
inline constexpr QAccessible::Role kFrameRole = QAccessible::Section;
#endif

// Installs the factory that gives the window's widgets these interfaces; idempotent. Must run
// before a screen reader first asks about the widgets, since Qt keeps each widget's interface.
void install_accessibility();

// Whether `widget` is decoration that the tree leaves out.
bool is_decoration(const QWidget* widget);

// Whether `widget` lies wholly outside the view of the scroll area that holds it.
bool is_scrolled_out_of_view(const QWidget* widget);

// The texts under `root` that a screen reader user walks through, in the order shown: every
// shown label that is not decoration and not empty (headings, values named with their keys,
// pills, sentences, notes, chips, the hardware verdict line).
QList<QWidget*> reading_stops(QWidget* root);
// What the body's text interface holds: each stop's spoken name, one a line.
QString reading_text(QWidget* root);
bool is_reading_stop(const QWidget* widget);

// Makes screen readers read the focused `widget` afresh, as a new focus: they say nothing when
// focus is given again to the object that has it, so the widget gets a new accessible object
// first. `notice`, when given, is its description until the focus moves on.
void announce_focus(QWidget* widget, const QString& notice = QString());

// Sees every event that announce_focus() and the offscreen watch send to screen readers, before
// Qt delivers it (Qt delivers none where no screen reader listens, as on the offscreen platform
// the tests use). An empty observer stops it.
using AccessibilityEventObserver = std::function<void(QAccessibleEvent& event)>;
void observe_accessibility_events(AccessibilityEventObserver observer);

// Keeps the offscreen state of what `scroll` holds current as it scrolls or resizes.
void watch_scrolled_out_of_view(QScrollArea* scroll);

}  // namespace hmr
