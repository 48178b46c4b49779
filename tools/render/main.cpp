// harrowmere-render --status eligible|up_to_date|special_path|not_supported|tpm_and_processor_fail|
//                            hardware_ready|... --out FILE.png [--size WIDTHxHEIGHT]
// harrowmere-render --registry FILE.reg --out FILE.png [--size WIDTHxHEIGHT]
// Renders the main window off-screen, filled from a sample machine whose verdict has the given
// status (or whose hardware fails on TPM and processor, or is ready), or from a registry export
// as `harrowmere --registry` shows it, as it looks with the application style sheet, and saves
// it as a PNG.
#include <QApplication>
#include <QPixmap>
#include <QRegularExpression>
#include <QSize>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "core/app_identity.h"
#include "core/upgrade_logic.h"
#include "core/version_detector.h"
#include "gui/detection_source.h"
#include "gui/main_window.h"
#include "gui/stylesheet.h"
#include "gui/widgets/app_icon.h"
#include "regfile/reg_file_error.h"
#include "sample_machines.h"

namespace {

constexpr int kUsageError = 2;

struct Options {
    QString status;
    QString registry;  // a registry export to show in place of a sample machine
    QString out;
    QSize size{760, 640};
};

void print_usage() {
    std::string statuses;
    for (const auto name : hmr::sample_names()) {
        statuses += (statuses.empty() ? "" : "|") + std::string(name);
    }
    std::fprintf(
        stderr,
        "Usage: harrowmere-render --status %s --out FILE.png [--size WIDTHxHEIGHT]\n"
        "       harrowmere-render --registry FILE.reg --out FILE.png [--size WIDTHxHEIGHT]\n",
        statuses.c_str());
}

std::optional<QSize> parse_size(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{2,5})x(\\d{2,5})$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return QSize(match.captured(1).toInt(), match.captured(2).toInt());
}

std::optional<Options> parse_arguments(const QStringList& arguments) {
    Options options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& name = arguments.at(i);
        if (i + 1 >= arguments.size()) {
            return std::nullopt;
        }
        const QString& value = arguments.at(++i);
        if (name == QStringLiteral("--status")) {
            options.status = value;
        } else if (name == QStringLiteral("--registry")) {
            options.registry = value;
        } else if (name == QStringLiteral("--out")) {
            options.out = value;
        } else if (name == QStringLiteral("--size")) {
            const auto size = parse_size(value);
            if (!size) {
                return std::nullopt;
            }
            options.size = *size;
        } else {
            return std::nullopt;
        }
    }
    if (options.status.isEmpty() == options.registry.isEmpty() || options.out.isEmpty()) {
        return std::nullopt;
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    // Always off-screen: the tool must give the same picture with or without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(hmr::APP_NAME));
    QApplication::setApplicationVersion(QString::fromUtf8(hmr::APP_VERSION));
    QApplication::setWindowIcon(hmr::make_app_icon());
    app.setStyleSheet(hmr::STYLESHEET);

    const auto options = parse_arguments(QApplication::arguments());
    if (!options) {
        print_usage();
        return kUsageError;
    }
    // Judged at a fixed moment, whenever the pictures are taken, so that they show the same
    // window every time: the samples, appraised on 2026-11-15, a few days later; an export a
    // month after that, past the appraisals of the examples.
    constexpr std::int64_t kSamplesJudgedAt = 1795219200;  // 2026-11-21T00:00:00Z
    constexpr std::int64_t kExportsJudgedAt = 1797206400;  // 2026-12-14T00:00:00Z
    const hmr::UnixClock judged_at = [exported = !options->registry.isEmpty()] {
        return exported ? kExportsJudgedAt : kSamplesJudgedAt;
    };
    const std::string status = options->status.toStdString();
    // Kept for the window's life: a live source reads the sample on every detection.
    const std::optional<hmr::SampleMachine> machine =
        status.empty() ? std::nullopt : hmr::sample_machine(status);
    std::optional<hmr::DetectionSource> source;
    if (!options->registry.isEmpty()) {
        source = hmr::registry_file_source(options->registry.toStdString(), judged_at);
    } else {
        if (!machine) {
            std::fprintf(stderr, "harrowmere-render: no sample machine for status '%s'\n",
                         status.c_str());
            print_usage();
            return kUsageError;
        }
        // Guards the samples against a change of policy: a picture must show the status it
        // names.
        const std::string actual(
            hmr::upgrade_status_name(hmr::get_upgrade_result(hmr::detect(machine->system)).status));
        if (actual != machine->status) {
            std::fprintf(stderr, "harrowmere-render: the '%s' sample now gives '%s'\n",
                         status.c_str(), actual.c_str());
            return 1;
        }
        source = hmr::live_source(machine->system, machine->hardware, judged_at);
    }
    // The first detection is the window's own: an export that cannot be used gets no picture.
    std::optional<hmr::MainWindow> window;
    try {
        window.emplace(std::move(*source));
    } catch (const hmr::RegFileError& error) {
        std::fprintf(stderr, "harrowmere-render: %s\n", error.what());
        return 1;
    }
    window->resize(options->size);
    window->show();
    // Lets the layouts settle and the refreshed bullets and chips appear before the capture.
    QApplication::processEvents();
    const QPixmap picture = window->grab();
    if (!picture.save(options->out, "PNG")) {
        std::fprintf(stderr, "harrowmere-render: cannot write %s\n", qPrintable(options->out));
        return 1;
    }
    return 0;
}
