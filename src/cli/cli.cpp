#include "cli/cli.h"

#include "cli/text_report.h"
#include "core/app_identity.h"
#include "core/upgrade_logic.h"
#include "core/version_detector.h"
#include "report/record_json.h"

namespace hmr {

namespace {

constexpr const char* kUsage =
    "Usage: harrowmere-cli [--json] [--help] [--version]\n"
    "Reads this PC's Windows installation and says to which release it can be upgraded.\n"
    "  --json     print one JSON object {\"installation\": ..., \"assessment\": ...}\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n";

}  // namespace

int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            const SystemQueries& system) {
    bool json = false;
    for (const auto& arg : args) {
        if (arg == "--help" || arg == "-h") {
            out << kUsage;
            return kCliOk;
        }
        if (arg == "--version") {
            out << APP_NAME << ' ' << APP_VERSION << '\n';
            return kCliOk;
        }
        if (arg == "--json") {
            json = true;
            continue;
        }
        err << "harrowmere-cli: unknown option '" << arg << "'\n" << kUsage;
        return kCliUsageError;
    }

    const InstallationInfo info = detect(system);
    const UpgradeResult result = get_upgrade_result(info);
    if (json) {
        nlohmann::ordered_json document;
        document["installation"] = to_json(info);
        document["assessment"] = to_json(result);
        out << write_json(document, "\n") << '\n';
    } else {
        out << text_report(info, result);
    }
    return kCliOk;
}

}  // namespace hmr
