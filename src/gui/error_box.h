// The window program's error messages: a box titled with the application's name. The message
// shows as typed, never as markup: it names a file, and a file name may look like markup.
#pragma once

#include <QMessageBox>
#include <QString>
#include <memory>

class QWidget;

namespace hmr {

// The box, not yet shown. `hint`, when given, is a second, smaller paragraph.
std::unique_ptr<QMessageBox> make_error_box(QWidget* parent, QMessageBox::Icon icon,
                                            const QString& message,
                                            const QString& hint = QString());

// Writes "harrowmere: " and the message to standard error, then shows the box and waits until
// it is closed. On the "offscreen" and "minimal" platforms nobody could see or close a box, so
// there only the standard error line is written.
void show_error(QWidget* parent, QMessageBox::Icon icon, const QString& message,
                const QString& hint = QString());

}  // namespace hmr
