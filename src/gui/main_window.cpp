#include "gui/main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMargins>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QSize>
#include <QSizePolicy>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include "core/app_identity.h"
#include "gui/accessibility.h"
#include "gui/desktop_url_opener.h"
#include "gui/error_box.h"
#include "gui/reading_walk.h"
#include "gui/widgets/app_icon.h"
#include "gui/widgets/app_logo.h"
#include "gui/widgets/card.h"
#include "gui/widgets/contact_link.h"
#include "gui/widgets/focus_ring.h"
#include "gui/widgets/key_value_row.h"
#include "gui/widgets/keypad_keys.h"
#include "gui/widgets/link_line.h"
#include "gui/widgets/palette.h"
#include "gui/widgets/spoken_text.h"
#include "gui/widgets/wrapped_label.h"
#include "gui/window_fit.h"
#include "report/presentation.h"
#include "report/protection_text.h"
#include "text/shown_text.h"
#include "text/utf8_path.h"

namespace hmr {

namespace {

constexpr int kLogoSize = 44;

QLabel* plain_label(const QString& text, const char* object_name) {
    auto* label = new WrappedLabel;
    // Named before it has a text: setting the text makes Qt choose the label's accessibility
    // interface, and a title gets its own one by its name.
    label->setObjectName(QLatin1StringView(object_name));
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

// A file name or path from the command line, as the title, the file line and its tooltip show
// it: bounded like registry text, since a long unbroken name costs as much to lay out, and
// escaped as the console names files, since a bidi override or a line break in a name would
// reverse or split what the window shows.
QString shown_path(const std::string& utf8_path) {
    return QString::fromStdString(shown_file_name(utf8_path));
}

QString file_name(const std::string& utf8_path) {
    const std::size_t last_separator = utf8_path.find_last_of(kPathSeparators);
    return shown_path(last_separator == std::string::npos ? utf8_path
                                                          : utf8_path.substr(last_separator + 1));
}

// The path with the system's own separators, as its users type it.
std::string native_separators(std::string utf8_path) {
    for (const char separator : kPathSeparators) {
        std::replace(utf8_path.begin(), utf8_path.end(), separator, kPathSeparator);
    }
    return utf8_path;
}

// The status pill: asks for its whole text on one line and wraps only when the layout gives it
// less. QLabel's own hint for word-wrapped text is a narrow width of its choosing, on which a
// short headline already wraps, depending on the font.
class StatusPill final : public WrappedLabel {
public:
    QSize sizeHint() const override {
        // The style sheet sets font, padding and border on polish.
        ensurePolished();
        const QRect one_line =
            fontMetrics().boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX),
                                       int(alignment()) | Qt::TextWordWrap, text());
        const QMargins margins = contentsMargins();
        const int width = one_line.width() + margins.left() + margins.right() + 2 * margin();
        return {width, heightForWidth(width)};
    }
};

void show_refresh_error(QWidget* window, const QString& message) {
    show_error(window, QMessageBox::Warning, message,
               QStringLiteral("The window still shows what was read before."));
}

}  // namespace

MainWindow::MainWindow(const SystemQueries& system, QWidget* parent)
    : MainWindow(live_source(system, unix_now), {}, parent) {}

MainWindow::MainWindow(const SystemQueries& system, const HardwareQueries& hardware,
                       QWidget* parent)
    : MainWindow(live_source(system, hardware, unix_now), {}, parent) {}

MainWindow::MainWindow(DetectionSource detection_source, RefreshErrorReporter reporter,
                       QWidget* parent)
    : QWidget(parent),
      source(std::move(detection_source)),
      report_refresh_error(reporter ? std::move(reporter) : show_refresh_error) {
    // Before any widget exists: Qt keeps the first interface it makes for a widget.
    install_accessibility();
    QString title = QString::fromUtf8(APP_NAME) + QLatin1Char(' ') + QString::fromUtf8(APP_VERSION);
    if (!source.file.empty()) {
        title += QStringLiteral(" \u2014 ") + file_name(source.file);
    }
    setWindowTitle(title);
    setWindowIcon(make_app_icon());
    const QScreen* first_screen = screen();
    const WindowSizes sizes = fit_window_sizes(
        first_screen != nullptr ? first_screen->availableGeometry().size() : QSize(), QSize());
    setMinimumSize(sizes.minimum);
    resize(sizes.first);
    fitted_size = sizes.first;
    setObjectName(QStringLiteral("root"));
    build_ui();
    connect(detect_btn, &QPushButton::clicked, this, &MainWindow::refresh);
    contact_link->set_opener(
        [](const QUrl& url, std::function<void(bool)> done) { open_desktop_url(url, done); });
    connect(contact_link, &ContactLink::open_failed, this, &MainWindow::report_contact_failure);
    add_shortcuts();
    show_record(source.detect());
}

void MainWindow::build_ui() {
    auto* root_lay = new QVBoxLayout(this);
    root_lay->setContentsMargins(0, 0, 0, 0);
    root_lay->setSpacing(0);
    root_lay->addWidget(build_header());

    scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setObjectName(QStringLiteral("scroll"));

    body = new QWidget;
    body->setObjectName(QStringLiteral("body"));
    body_lay = new QVBoxLayout(body);
    body_lay->setContentsMargins(28, 24, 28, 24);
    body_lay->setSpacing(18);
    // The scroll area takes the body, and the window the scroll area, while the body is still
    // empty: either step on a filled body makes the scroll area measure (and so polish) every
    // label at once, which a window that is never shown (the self-test) does not need, and a
    // shown one does anyway when it is first laid out.
    scroll->setWidget(body);
    root_lay->addWidget(scroll, 1);
    current_card = build_current_card();
    assessment_card = build_assessment_card();
    edition_card = build_edition_card();
    // Aligned, a card is as tall as its content at the width it gets. Without an alignment the
    // layout caps it at the height of its hint, which is the content's height at the hint's
    // width: too short when a pill wider than the card wraps in it.
    body_lay->addWidget(current_card, 0, Qt::AlignTop);
    body_lay->addWidget(assessment_card, 0, Qt::AlignTop);
    body_lay->addWidget(edition_card, 0, Qt::AlignTop);
    hardware_card = std::make_unique<HardwareCard>();
    body_lay->addWidget(hardware_card->card(), 0, Qt::AlignTop);
    // Cards keep their natural heights at the top of the column.
    body_lay->addStretch(1);

    root_lay->addWidget(build_footer());

    // One Tab stop per control. The body comes first: it is named after the verdict, so the
    // window's first focus says what it found.
    scroll->setFocusPolicy(Qt::StrongFocus);
    QWidget::setTabOrder(scroll, detect_btn);
    QWidget::setTabOrder(detect_btn, contact_link);
    scroll->setFocus(Qt::OtherFocusReason);
    add_focus_rings();
    // Down and Up walk the cards' texts from the body; Tab goes on as from the body.
    walk = new ReadingWalk(scroll, detect_btn, contact_link);
    watch_scrolled_out_of_view(scroll);
}

void MainWindow::add_focus_rings() {
    // Rings are drawn beside the controls, not by style sheet rules: a :focus rule would change
    // the rules the look is made of.
    new FocusRing(scroll, FocusRing::around(0), 0);
    // Clear of the button's own accent border by one pixel, following its 8 px corners.
    new FocusRing(detect_btn, FocusRing::around(3), 11);
    new FocusRing(
        contact_link,
        [](const QWidget& link) {
            return static_cast<const ContactLink&>(link).text_rect().adjusted(-6, -2, 6, 2);
        },
        4);
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (watching_screen || windowHandle() == nullptr) {
        return;
    }
    watching_screen = true;
    connect(windowHandle(), &QWindow::screenChanged, this, &MainWindow::fit_to_screen);
    // Sized before its frame (title bar, borders) was known.
    if (size() == fitted_size) {
        fit_to_screen();
    }
}

void MainWindow::fit_to_screen() {
    const QScreen* shown_on = screen();
    if (shown_on == nullptr) {
        return;
    }
    const QRect available = shown_on->availableGeometry();
    const QSize frame = frameGeometry().size() - size();
    const WindowSizes sizes = fit_window_sizes(available.size(), frame);
    setMinimumSize(sizes.minimum);
    const QSize room = available.size() - frame;
    if (room.isValid() && !room.isEmpty() && (width() > room.width() || height() > room.height())) {
        resize(size().boundedTo(room));
    }
    if (!available.contains(frameGeometry())) {
        move(fitted_position(frameGeometry(), available));
    }
}

QFrame* MainWindow::build_header() {
    auto* header = new QFrame;
    header->setObjectName(QStringLiteral("header"));
    auto* lay = new QHBoxLayout(header);
    lay->setContentsMargins(28, 18, 28, 18);
    lay->setSpacing(16);

    // Decoration: the title beside it says the name.
    auto* logo = new AppLogo(kLogoSize);

    auto* title_col = new QVBoxLayout;
    title_col->setSpacing(2);
    title_col->setContentsMargins(0, 0, 0, 0);
    title_col->addWidget(plain_label(QString::fromUtf8(APP_NAME), "title"));
    auto* chip = plain_label(QString::fromUtf8(APP_VERSION), "versionChip");
    chip->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Only as wide as its text, not the whole column.
    chip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    title_col->addWidget(chip);
    title_col->addWidget(plain_label(QStringLiteral("Harrowmere"), "subtitle"));

    lay->addWidget(logo);
    lay->addLayout(title_col, 1);
    return header;
}

Card* MainWindow::build_current_card() {
    auto* card = new Card;
    auto* lay = new QVBoxLayout(card);
    lay->setContentsMargins(24, 20, 24, 20);
    lay->setSpacing(10);

    auto* head = new QHBoxLayout;
    head->addWidget(section_heading(QStringLiteral("Current System")));
    head->addStretch(1);
    // Named before it has a text, which makes Qt choose its accessibility interface.
    detect_btn = new QPushButton;
    detect_btn->setObjectName(QStringLiteral("ghostBtn"));
    detect_btn->setText(QStringLiteral("Detect again"));
    // The tooltip repeats the name; a screen reader hears what it does and its key instead.
    set_spoken_description(detect_btn, source.file.empty()
                                           ? QStringLiteral("Reads this PC again")
                                           : QStringLiteral("Reads the registry file again"));
    detect_btn->setProperty(kShortcutProperty, QStringLiteral("F5"));
    detect_btn->setCursor(Qt::PointingHandCursor);
    detect_btn->setToolTip(QStringLiteral("Detect again (F5)"));
    head->addWidget(detect_btn);
    lay->addLayout(head);

    if (!source.file.empty()) {
        source_lbl = plain_label(QStringLiteral("From the registry file ") + file_name(source.file),
                                 "altsTitle");
        // Heard with the whole path: Orca reads no description (nor tooltip) of a text.
        source_lbl->setAccessibleName(QStringLiteral("From the registry file ") +
                                      shown_path(native_separators(source.file)));
        // A file name may be one word of 255 characters: cut at the card's edge, whole in the
        // title and the copy.
        source_lbl->setMinimumWidth(1);
        source_lbl->setToolTip(shown_path(native_separators(source.file)));
        lay->addWidget(source_lbl);
    }

    add_rows(lay, kSystemRows);
    return card;
}

Card* MainWindow::build_assessment_card() {
    auto* card = new Card;
    auto* lay = new QVBoxLayout(card);
    lay->setContentsMargins(24, 20, 24, 20);
    lay->setSpacing(12);

    status_pill = new StatusPill;
    status_pill->setObjectName(QStringLiteral("statusPill"));
    status_pill->setTextFormat(Qt::PlainText);
    status_pill->setAlignment(Qt::AlignCenter);
    // As small as its text: one line when the card is wide enough, wrapped when it is not.
    status_pill->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    status_pill->setWordWrap(true);

    hardware_line = new LinkLine;
    hardware_line->setObjectName(QStringLiteral("hardwareLine"));
    hardware_line->setWordWrap(true);
    hardware_line->setMinimumWidth(1);
    connect(hardware_line, &LinkLine::activated, this, &MainWindow::scroll_to_hardware_card);

    protection_summary = plain_label(QString(), "protectionLine");
    protection_summary->setWordWrap(true);
    protection_summary->setMinimumWidth(1);

    summary_lbl = plain_label(QString(), "summary");
    summary_lbl->setWordWrap(true);
    // Quotes the edition, which may be one long word: never wider than the card.
    summary_lbl->setMinimumWidth(1);

    detail_box = new QFrame;
    detail_box->setObjectName(QStringLiteral("detailBox"));
    auto* detail_lay = new QVBoxLayout(detail_box);
    detail_lay->setContentsMargins(16, 12, 16, 12);
    detail_lay->setSpacing(0);
    add_rows(detail_lay, kDetailRows);

    // Whether the PC still gets security fixes, right under the verdict's rows: in the first
    // view, and in the same kind of box, so that a screen reader reads them as rows too.
    auto* protection_box = new QFrame;
    protection_box->setObjectName(QStringLiteral("detailBox"));
    auto* protection_lay = new QVBoxLayout(protection_box);
    protection_lay->setContentsMargins(16, 12, 16, 12);
    protection_lay->setSpacing(0);
    certificates_row = new KeyValueRow(QString::fromStdString(certificates_label()), QString());
    esu_row = new KeyValueRow(QString::fromStdString(esu_label()), QString());
    protection_lay->addWidget(certificates_row);
    protection_lay->addWidget(esu_row);
    // "Secure Boot certificates" is wider than a key's minimum: both values start after it.
    KeyValueRow::align_keys({certificates_row, esu_row});

    notes_box = new QWidget;
    notes_lay = new QVBoxLayout(notes_box);
    notes_lay->setContentsMargins(0, 0, 0, 0);
    notes_lay->setSpacing(6);

    lay->addWidget(section_heading(QStringLiteral("Upgrade Assessment")));
    // The pill is only as wide as its text and wraps in a card narrower than that. In a row, the
    // layout reserves the pill's height at the width it gets; directly in the column it would
    // reserve the one-line height of the full card width and squeeze the rows below a wrapped
    // pill. Aligned to the top, its height is its height at that width: without an alignment the
    // layout caps it at the one-line height of its hint and cuts a wrapped line off.
    auto* pill_row = new QHBoxLayout;
    pill_row->addWidget(status_pill, 0, Qt::AlignTop);
    pill_row->addStretch(1);
    lay->addLayout(pill_row);
    // The hardware card starts below the fold at the window's first size: its verdict is
    // repeated here, above it.
    lay->addWidget(hardware_line);
    lay->addWidget(protection_summary);
    lay->addWidget(summary_lbl);
    lay->addWidget(detail_box);
    lay->addWidget(protection_box);
    lay->addWidget(notes_box);
    return card;
}

Card* MainWindow::build_edition_card() {
    auto* card = new Card;
    auto* lay = new QVBoxLayout(card);
    lay->setContentsMargins(24, 20, 24, 20);
    lay->setSpacing(10);

    auto* head = new QHBoxLayout;
    head->addWidget(section_heading(QStringLiteral("Edition Upgrade Options")));
    head->addStretch(1);
    edition_chip_count = plain_label(QString(), "altsTitle");
    head->addWidget(edition_chip_count);

    edition_intro = plain_label(QString(), "altsTitle");
    edition_intro->setWordWrap(true);
    edition_intro->setMinimumWidth(1);

    edition_chips_box = new QWidget;
    edition_chips_lay = new QHBoxLayout(edition_chips_box);
    edition_chips_lay->setContentsMargins(0, 0, 0, 0);
    edition_chips_lay->setSpacing(8);

    edition_note = plain_label(QString(), "altsTitle");
    edition_note->setWordWrap(true);

    lay->addLayout(head);
    lay->addWidget(edition_intro);
    lay->addWidget(edition_chips_box);
    lay->addWidget(edition_note);
    return card;
}

QFrame* MainWindow::build_footer() {
    auto* footer = new QFrame;
    footer->setObjectName(QStringLiteral("footer"));
    auto* lay = new QVBoxLayout(footer);
    lay->setContentsMargins(24, 16, 24, 16);
    lay->setSpacing(4);

    auto* ownership =
        plain_label(QStringLiteral("\u00A9 2026 Ternwick. All rights reserved."), "footerLine");
    ownership->setAlignment(Qt::AlignCenter);

    // The one rich-text label of the window; its only variable part is escaped.
    contact_link = new ContactLink(CONTACT_EMAIL);

    lay->addWidget(ownership);
    lay->addWidget(contact_link);
    return footer;
}

void MainWindow::add_shortcuts() {
    auto* refresh_key = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(refresh_key, &QShortcut::activated, this, &MainWindow::refresh);
    auto* copy_key = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), this);
    connect(copy_key, &QShortcut::activated, this, &MainWindow::copy_summary);
    // Home and End scroll the body wherever the focus is: no control of the window uses them.
    // Those of the keypad (and every other keypad key) are the screen reader's.
    leave_keypad_to_screen_reader(this);
    for (const auto& [key, action] : {std::pair{Qt::Key_Home, QAbstractSlider::SliderToMinimum},
                                      std::pair{Qt::Key_End, QAbstractSlider::SliderToMaximum}}) {
        auto* scroll_key = new QShortcut(QKeySequence(key), this);
        connect(scroll_key, &QShortcut::activated, this,
                [this, action = action] { scroll->verticalScrollBar()->triggerAction(action); });
    }
    // Enter presses the button like Space does; a QPushButton takes Enter only in a dialog.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* press_key = new QShortcut(QKeySequence(key), detect_btn);
        press_key->setContext(Qt::WidgetShortcut);
        connect(press_key, &QShortcut::activated, detect_btn,
                [this] { detect_btn->animateClick(); });
    }
}

void MainWindow::add_rows(QVBoxLayout* layout, std::span<const ShownRow> shown_rows) {
    for (const ShownRow& shown_row : shown_rows) {
        auto* widget = new KeyValueRow(
            QString::fromUtf8(shown_row.label.data(), qsizetype(shown_row.label.size())),
            QString());
        rows[row_index(shown_row.id)] = widget;
        layout->addWidget(widget);
    }
}

KeyValueRow* MainWindow::row(RowId id) const {
    return rows[row_index(id)];
}

void MainWindow::scroll_to_hardware_card() {
    // From the keyboard, the walk goes on at the card's heading.
    if (hardware_line->hasFocus()) {
        if (auto* heading =
                hardware_card->card()->findChild<QLabel*>(QStringLiteral("sectionTitle"))) {
            walk->focus(heading);
        }
    }
    // The card's top at the top of the view, where the body's margin would put a first card.
    scroll->verticalScrollBar()->setValue(hardware_card->card()->y() -
                                          body_lay->contentsMargins().top());
}

QString MainWindow::spoken_verdicts() const {
    return QStringLiteral("Upgrade status: ") + status_pill->text() +
           QStringLiteral(". Hardware: ") + hardware_card->headline_text();
}

void MainWindow::announce_verdicts() {
    QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr || focused->window() != this) {
        return;
    }
    if (focused == detect_btn) {
        // The button keeps the focus: the verdicts are its description until the focus moves.
        announce_focus(detect_btn, spoken_verdicts());
    } else if (focused == scroll) {
        announce_focus(scroll);
    } else {
        // From a text of a card (its value may have changed) or the contact link: the body,
        // named after the verdicts, takes the focus, and a screen reader reads it.
        scroll->setFocus(Qt::OtherFocusReason);
    }
}

void MainWindow::report_contact_failure(const QString& email) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(email);
    }
    show_error(this, QMessageBox::Information, QStringLiteral("No mail program opened the link."),
               QStringLiteral("The address ") + email +
                   QStringLiteral(" was copied to the clipboard: paste it into your mail."));
}

QLabel* MainWindow::section_heading(const QString& text) {
    return plain_label(text, "sectionTitle");
}

QString MainWindow::status_text() const {
    return status_pill->text();
}

}  // namespace hmr
