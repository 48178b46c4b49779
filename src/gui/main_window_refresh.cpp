// The refresh cycle: detection and verdict written into the widgets that the constructor built.
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLayoutItem>
#include <QLocale>
#include <QVBoxLayout>
#include <string_view>

#include "card.h"
#include "core/presentation.h"
#include "core/upgrade_logic.h"
#include "core/version_detector.h"
#include "key_value_row.h"
#include "main_window.h"
#include "palette.h"
#include "regfile/reg_file_error.h"

namespace hmr {

namespace {

struct StatusColor {
    std::string_view status;
    QLatin1StringView color;
};

constexpr StatusColor STATUS_COLORS[] = {
    {kStatusEligible, COLOR_ACCENT},
    {kStatusUpToDate, COLOR_OK},
    {kStatusSpecialPath, COLOR_WARN},
    {kStatusNotSupported, COLOR_ERR},
};

QString status_color(std::string_view status) {
    for (const auto& entry : STATUS_COLORS) {
        if (entry.status == status) {
            return entry.color;
        }
    }
    return COLOR_ACCENT;
}

// Every text of the record and the verdict reaches a widget through here. Record fields are
// read from the registry or a hostile file and the verdict quotes some of them; one unbroken
// word of 100,000 characters would cost gigabytes to lay out, so only its head is shown.
QString shown(const std::string& utf8) {
    return QString::fromStdString(bounded_label(utf8));
}

}  // namespace

void MainWindow::refresh() {
    InstallationInfo info;
    try {
        info = source.detect();
    } catch (const RegFileError& error) {
        // A file that went bad after it was first read: half-filled rows would look like a
        // reading, so the last good one stays.
        report_refresh_error(this, QString::fromUtf8(error.what()));
        return;
    }
    show_installation(info);
}

void MainWindow::show_installation(const InstallationInfo& info) {
    const UpgradeResult result = get_upgrade_result(info);

    rows.value(QStringLiteral("Operating system"))->set_value(shown(info.product_name));
    rows.value(QStringLiteral("Edition"))->set_value(shown(info.edition));
    rows.value(QStringLiteral("Version"))->set_value(shown(version_label(info)));
    rows.value(QStringLiteral("OS build"))->set_value(shown(os_build_label(info)));
    rows.value(QStringLiteral("Architecture"))
        ->set_value(shown(architecture_label(info.architecture)));

    const QString headline = shown(result.headline);
    status_pill->setText(headline);
    status_pill->setAccessibleName(QStringLiteral("Upgrade status: ") + headline);
    const QString color = status_color(result.status);
    // Tint, text colour and border only: shape and type come from the application sheet.
    status_pill->setStyleSheet(QStringLiteral("background: ") + hex_to_rgba(color, 0.12) +
                               QStringLiteral(";color: ") + color +
                               QStringLiteral(";border: 1px solid ") + hex_to_rgba(color, 0.35) +
                               QStringLiteral(";"));
    summary_lbl->setText(shown(result.summary));

    detail_rows.value(QStringLiteral("Target version"))
        ->set_value(shown(detail_or_dash(result.target)));
    detail_rows.value(QStringLiteral("Target edition"))
        ->set_value(shown(detail_or_dash(result.target_edition)));
    detail_rows.value(QStringLiteral("Upgrade type"))
        ->set_value(shown(detail_or_dash(result.relationship)));
    detail_rows.value(QStringLiteral("Data & apps"))
        ->set_value(shown(detail_or_dash(result.data_apps)));

    clear_layout(notes_lay);
    if (result.notes.empty()) {
        notes_box->hide();
    } else {
        notes_box->show();
        for (const auto& note : result.notes) {
            notes_lay->addWidget(bullet(shown(note)));
        }
    }

    refresh_edition_card(info, result);
}

void MainWindow::refresh_edition_card(const InstallationInfo& info, const UpgradeResult& result) {
    const auto& block = result.edition_options;
    clear_layout(edition_chips_lay);
    if (!block || block->options.empty()) {
        // The intro, count and note keep their old texts while the card is hidden.
        edition_card->hide();
        return;
    }
    edition_card->show();
    const QString family = info.family == kFamilyWindows11 ? QStringLiteral("Windows 11")
                                                           : QStringLiteral("Windows 10");
    edition_intro->setText(QStringLiteral("From ") + family + QLatin1Char(' ') +
                           shown(info.edition) +
                           QStringLiteral(", the Edition Matrix documents these edition "
                                          "transitions:"));
    edition_chip_count->setText(shown(option_count_label(block->options.size())));
    for (const auto& option : block->options) {
        auto* chip = new QLabel(shown(option));
        chip->setObjectName(QStringLiteral("chip"));
        chip->setTextFormat(Qt::PlainText);
        chip->setAlignment(Qt::AlignCenter);
        chip->setWordWrap(false);
        chip->setAccessibleName(QStringLiteral("Edition option: ") + chip->text());
        edition_chips_lay->addWidget(chip);
    }
    // Chips sit packed to the left.
    edition_chips_lay->addStretch(1);
    edition_note->setText(shown(block->note));
}

QWidget* MainWindow::bullet(const QString& text) {
    auto* lay = new QHBoxLayout;
    lay->setSpacing(8);
    lay->setContentsMargins(0, 0, 0, 0);

    auto* dot = new QLabel(QStringLiteral("\u2022"));
    dot->setObjectName(QStringLiteral("bullet"));
    dot->setTextFormat(Qt::PlainText);
    dot->setAlignment(Qt::AlignTop);

    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("noteText"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // Notes may quote a long unbroken value: never wider than the card.
    label->setMinimumWidth(1);

    lay->addWidget(dot, 0, Qt::AlignTop);
    lay->addWidget(label, 1, Qt::AlignTop);
    auto* row = new QWidget;
    row->setLayout(lay);
    return row;
}

void MainWindow::clear_layout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Deferred: the widget may be the sender of the event being handled right now.
            widget->deleteLater();
        } else if (QLayout* nested = item->layout()) {
            clear_layout(nested);
        }
        delete item;
    }
}

QString MainWindow::hex_to_rgba(const QString& hex_color, double alpha) {
    qsizetype start = 0;
    while (start < hex_color.size() && hex_color.at(start) == QLatin1Char('#')) {
        ++start;
    }
    const QString digits = hex_color.mid(start);
    const auto channel = [&digits](qsizetype at) {
        return QString::number(digits.mid(at, 2).toInt(nullptr, 16));
    };
    return QStringLiteral("rgba(") + channel(0) + QStringLiteral(", ") + channel(2) +
           QStringLiteral(", ") + channel(4) + QStringLiteral(", ") +
           QString::number(alpha, 'g', QLocale::FloatingPointShortest) + QLatin1Char(')');
}

}  // namespace hmr
