// The plain-text copy of the window: read back from the widgets, so that it holds exactly what
// the window shows, placeholders included.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLayoutItem>
#include <QStringList>

#include "card.h"
#include "key_value_row.h"
#include "main_window.h"

namespace hmr {

namespace {

// The texts of the labels with `object_name` in the rows of `layout`, in layout order.
QStringList texts_in_layout(const QLayout* layout, const QString& object_name) {
    QStringList texts;
    for (int i = 0; i < layout->count(); ++i) {
        const QWidget* widget = layout->itemAt(i)->widget();
        if (widget == nullptr) {
            continue;
        }
        if (const auto* label = qobject_cast<const QLabel*>(widget);
            label != nullptr && label->objectName() == object_name) {
            texts << label->text();
        } else if (const auto* inner = widget->findChild<QLabel*>(object_name)) {
            texts << inner->text();
        }
    }
    return texts;
}

void add_rows(QStringList& lines, const QMap<QString, KeyValueRow*>& rows, const auto& keys) {
    for (const char* key : keys) {
        const QString name = QString::fromUtf8(key);
        lines << QStringLiteral("  ") + name + QStringLiteral(": ") + rows.value(name)->value();
    }
}

}  // namespace

QString MainWindow::summary_text() const {
    QStringList lines{QStringLiteral("Current System")};
    if (source_lbl != nullptr) {
        lines << QStringLiteral("  ") + source_lbl->text();
    }
    add_rows(lines, rows, SYSTEM_KEYS);

    lines << QString() << QStringLiteral("Upgrade Assessment");
    lines << QStringLiteral("  ") + status_pill->text();
    lines << QStringLiteral("  ") + summary_lbl->text();
    add_rows(lines, detail_rows, DETAIL_KEYS);
    if (!notes_box->isHidden()) {
        for (const QString& note : texts_in_layout(notes_lay, QStringLiteral("noteText"))) {
            lines << QStringLiteral("  \u2022 ") + note;
        }
    }

    if (!edition_card->isHidden()) {
        lines << QString()
              << QStringLiteral("Edition Upgrade Options (") + edition_chip_count->text() +
                     QLatin1Char(')');
        lines << QStringLiteral("  ") + edition_intro->text();
        for (const QString& chip : texts_in_layout(edition_chips_lay, QStringLiteral("chip"))) {
            lines << QStringLiteral("  \u2022 ") + chip;
        }
        if (!edition_note->text().isEmpty()) {
            lines << QStringLiteral("  ") + edition_note->text();
        }
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void MainWindow::copy_summary() const {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(summary_text());
    }
}

}  // namespace hmr
