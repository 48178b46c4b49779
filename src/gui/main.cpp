#include <QApplication>

#include "app_icon.h"
#include "core/app_identity.h"
#include "main_window.h"
#include "selftest.h"
#include "stylesheet.h"

int main(int argc, char** argv) {
    if (hmr::selftest_requested(argc, argv)) {
        return hmr::run_selftest();
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(hmr::APP_NAME));
    QApplication::setApplicationVersion(QString::fromUtf8(hmr::APP_VERSION));
    QApplication::setWindowIcon(hmr::make_app_icon());
    app.setStyleSheet(hmr::STYLESHEET);

    hmr::MainWindow window;
    window.show();
    return QApplication::exec();
}
