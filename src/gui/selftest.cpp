#include "selftest.h"

#include <QApplication>
#include <QDir>
#include <QSaveFile>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#define HMR_HAS_CXXABI 1
#endif

#include "core/upgrade_logic.h"
#include "core/version_detector.h"
#include "main_window.h"
#include "report/record_json.h"
#include "stylesheet.h"

namespace hmr {

namespace {

QString report_path() {
    // qEnvironmentVariable reads the wide environment on Windows: a user's temp path may hold
    // letters outside the ANSI code page.
    const QString directory = qEnvironmentVariable("TEMP", QStringLiteral("."));
    return QDir(directory).filePath(QString::fromUtf8(SELFTEST_REPORT_NAME));
}

std::string readable_type_name(const std::type_info& type) {
#ifdef HMR_HAS_CXXABI
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    if (status == 0 && name) {
        return name.get();
    }
#endif
    return type.name();
}

nlohmann::ordered_json failure_report(std::string_view step, const std::string& what) {
    nlohmann::ordered_json report;
    report["ok"] = false;
    report["traceback"] = "Self-test failed in step: " + std::string(step) + "\n" + what;
    return report;
}

// The application object that the window needs: the running one, or one owned by `owned`.
QApplication& application(std::unique_ptr<QApplication>& owned) {
    if (QCoreApplication::instance() == nullptr) {
        // QApplication keeps references to both for its whole life.
        static int argc = 1;
        static char program[] = "harrowmere";
        static char* argv[] = {program, nullptr};
        owned = std::make_unique<QApplication>(argc, argv);
    }
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app == nullptr) {
        throw std::logic_error("the running application object is not a QApplication");
    }
    return *app;
}

nlohmann::ordered_json run_steps(const SystemQueries& system) {
    std::string_view step = "detect the installation";
    try {
        const InstallationInfo info = detect(system);
        step = "assess the upgrade";
        const UpgradeResult result = get_upgrade_result(info);

        step = "choose the Qt platform";
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        step = "start the application";
        std::unique_ptr<QApplication> owned_app;
        QApplication& app = application(owned_app);
        step = "apply the style sheet";
        app.setStyleSheet(STYLESHEET);

        step = "build and refresh the main window";
        QString pill;
        {
            // Built and filled to prove that it can be, but never shown.
            MainWindow window(system);
            window.refresh();
            pill = window.status_text();
        }

        nlohmann::ordered_json report;
        report["ok"] = true;
        report["product_name"] = info.product_name;
        report["edition"] = info.edition;
        report["display_version"] = info.display_version;
        report["os_build"] = info.os_build;
        report["headline"] = result.headline;
        report["target"] = result.target;
        report["ui_status_pill"] = pill.toStdString();
        return report;
    } catch (const std::exception& error) {
        return failure_report(step, readable_type_name(typeid(error)) + ": " + error.what());
    } catch (...) {
        return failure_report(step, "unknown exception (not derived from std::exception)");
    }
}

// All or nothing: QSaveFile writes beside the target and renames only once everything is
// written, so a failed write leaves no partial report.
bool write_report(const QString& path, const std::string& text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const auto size = static_cast<qint64>(text.size());
    if (file.write(text.data(), size) != size) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace

bool selftest_requested(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i] != nullptr && std::string_view(argv[i]) == SELFTEST_SWITCH) {
            return true;
        }
    }
    return false;
}

int run_selftest(const SystemQueries& system) {
    const QString path = report_path();
    const nlohmann::ordered_json report = run_steps(system);
    if (!write_report(path, write_json(report, native_line_ending()))) {
        std::fprintf(stderr, "harrowmere: cannot write the self-test report %s\n",
                     qPrintable(QDir::toNativeSeparators(path)));
        return 1;
    }
    return report.at("ok").get<bool>() ? 0 : 1;
}

}  // namespace hmr
