#include "gui/error_box.h"

#include <QGuiApplication>
#include <cstdio>
#include <string>

#include "core/app_identity.h"

namespace hmr {

namespace {

bool screen_can_be_seen() {
    const QString platform = QGuiApplication::platformName();
    return platform != QStringLiteral("offscreen") && platform != QStringLiteral("minimal");
}

}  // namespace

std::unique_ptr<QMessageBox> make_error_box(QWidget* parent, QMessageBox::Icon icon,
                                            const QString& message, const QString& hint) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setIcon(icon);
    box->setWindowTitle(QString::fromUtf8(APP_NAME));
    box->setTextFormat(Qt::PlainText);
    box->setText(message);
    box->setInformativeText(hint);
    box->setStandardButtons(QMessageBox::Ok);
    return box;
}

void show_error(QWidget* parent, QMessageBox::Icon icon, const QString& message,
                const QString& hint) {
    // For a caller that reads standard error (a script, a test). A Windows GUI program has no
    // console, so plain UTF-8 bytes: nothing here may depend on a console being attached.
    const std::string line = "harrowmere: " + message.toStdString() + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    if (screen_can_be_seen()) {
        make_error_box(parent, icon, message, hint)->exec();
    }
}

}  // namespace hmr
