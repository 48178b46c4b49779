#include "cli/cli.h"

#include "cli/registry_option.h"
#include "core/app_identity.h"
#include "core/plain_text_report.h"
#include "core/upgrade_logic.h"
#include "core/version_detector.h"
#include "platform/escaped_text.h"
#include "regfile/reg_file_system.h"
#include "report/record_json.h"

namespace hmr {

namespace {

constexpr const char* kUsage =
    "Usage: harrowmere-cli [--registry FILE] [--json] [--help] [--version]\n"
    "Reads this PC's Windows installation and says to which release it can be upgraded.\n"
    "  --registry FILE  assess the PC that FILE describes instead of this one: an export of\n"
    "                   HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion made with\n"
    "                   reg export or Regedit (up to 64 MiB); FILE may also hold the key\n"
    "                   HKLM\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment\n"
    "                   for the processor architecture\n"
    "  --json           print one JSON object {\"installation\": ..., \"assessment\": ...}\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n"
    "Exit status: 0 done, 2 bad usage, 3 the --registry FILE cannot be used,\n"
    "             4 the output could not be written.\n";

static_assert(kCliBadRegistryFile == kRegFileErrorExitStatus);

void print(std::ostream& out, const SystemQueries& system, bool json) {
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
}

}  // namespace

int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            const SystemQueries& system) {
    bool json = false;
    RegistryOption registry;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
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
        if (registry.take(args, i)) {
            if (!registry.error().empty()) {
                err << "harrowmere-cli: " << registry.error() << '\n' << kUsage;
                return kCliUsageError;
            }
            continue;
        }
        err << "harrowmere-cli: unknown option '" << escape_control_characters(arg) << "'\n"
            << kUsage;
        return kCliUsageError;
    }

    if (!registry.file()) {
        print(out, system, json);
        return kCliOk;
    }
    try {
        print(out, load_reg_file(*registry.file()), json);
    } catch (const RegFileError& error) {
        err << "harrowmere-cli: " << error.what() << '\n';
        return kCliBadRegistryFile;
    }
    return kCliOk;
}

}  // namespace hmr
