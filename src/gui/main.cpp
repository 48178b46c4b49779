#include <QApplication>
#include <QMessageBox>
#include <memory>

#include "app_icon.h"
#include "core/app_identity.h"
#include "detection_source.h"
#include "error_box.h"
#include "main_window.h"
#include "regfile/reg_file_error.h"
#include "selftest.h"
#include "stylesheet.h"
#include "window_arguments.h"

namespace {

// As the console program exits on a command line it cannot use.
constexpr int kUsageError = 2;

}  // namespace

int main(int argc, char** argv) {
    // The self-test checks the window program on the PC it runs on; --registry beside it is
    // ignored.
    if (hmr::selftest_requested(argc, argv)) {
        return hmr::run_selftest();
    }

    // Every argument goes to Qt first: it takes its own (-style, -platform...) and ignores the
    // rest, --registry included.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(hmr::APP_NAME));
    QApplication::setApplicationVersion(QString::fromUtf8(hmr::APP_VERSION));
    QApplication::setWindowIcon(hmr::make_app_icon());
    app.setStyleSheet(hmr::STYLESHEET);

    const hmr::RegistryOption registry = hmr::window_registry_option(QCoreApplication::arguments());
    if (!registry.error().empty()) {
        hmr::show_error(nullptr, QMessageBox::Critical, QString::fromStdString(registry.error()));
        return kUsageError;
    }

    std::unique_ptr<hmr::MainWindow> window;
    if (registry.file()) {
        try {
            window = std::make_unique<hmr::MainWindow>(hmr::registry_file_source(*registry.file()));
        } catch (const hmr::RegFileError& error) {
            hmr::show_error(nullptr, QMessageBox::Critical, QString::fromUtf8(error.what()));
            return hmr::kRegFileErrorExitStatus;
        }
    } else {
        window = std::make_unique<hmr::MainWindow>();
    }
    window->show();
    return QApplication::exec();
}
