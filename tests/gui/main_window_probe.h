// Read-only access to the named parts of a MainWindow, for the widget tests.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include "card.h"
#include "key_value_row.h"
#include "main_window.h"

namespace hmr {

class MainWindowProbe {
public:
    explicit MainWindowProbe(const MainWindow& window) : window(window) {}

    QString row(const char* key) const {
        return window.rows.value(QString::fromUtf8(key))->value();
    }
    QLabel* row_label(const char* key) const {
        return window.rows.value(QString::fromUtf8(key))
            ->findChild<QLabel*>(QStringLiteral("kvValue"));
    }
    QString detail(const char* key) const {
        return window.detail_rows.value(QString::fromUtf8(key))->value();
    }
    QLabel* pill() const { return window.status_pill; }
    QLabel* summary() const { return window.summary_lbl; }
    QPushButton* detect_button() const { return window.detect_btn; }
    // The line that names the registry file; nullptr when the window shows this PC.
    QLabel* source_line() const { return window.source_lbl; }
    QWidget* notes_box() const { return window.notes_box; }
    Card* edition_card() const { return window.edition_card; }
    QLabel* chip_count() const { return window.edition_chip_count; }
    QLabel* intro() const { return window.edition_intro; }
    QLabel* edition_note() const { return window.edition_note; }
    QLayout* chips_layout() const { return window.edition_chips_lay; }
    QWidget* header() const { return window.findChild<QWidget*>(QStringLiteral("header")); }
    QWidget* footer() const { return window.findChild<QWidget*>(QStringLiteral("footer")); }

    // The texts the notes box lists now, in order.
    QStringList notes() const { return texts(window.notes_lay, "noteText"); }
    // The texts of the chips the edition card lists now, in order.
    QStringList chips() const { return texts(window.edition_chips_lay, "chip"); }

private:
    static QStringList texts(const QLayout* layout, const char* object_name) {
        QStringList out;
        const QString name = QString::fromUtf8(object_name);
        for (int i = 0; i < layout->count(); ++i) {
            QWidget* widget = layout->itemAt(i)->widget();
            if (widget == nullptr) {
                continue;
            }
            if (widget->objectName() == name) {
                out << qobject_cast<QLabel*>(widget)->text();
            } else if (auto* label = widget->findChild<QLabel*>(name)) {
                out << label->text();
            }
        }
        return out;
    }

    const MainWindow& window;
};

// Runs the deletions that widgets removed by a refresh scheduled for the next event loop turn.
inline void process_deferred_deletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace hmr
