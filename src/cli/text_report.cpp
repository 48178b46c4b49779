#include "cli/text_report.h"

#include <sstream>
#include <utility>
#include <vector>

#include "core/presentation.h"
#include "platform/escaped_text.h"

namespace hmr {

namespace {

// Every value of the report holds or may embed registry text: bounded like the window's labels
// and escaped, so that one value stays on its one line and cannot command the terminal. The
// fixed texts of the report are all shorter than the bound and hold no control characters.
std::string shown(const std::string& value) {
    return escape_control_characters(bounded_label(value));
}

void write_rows(std::ostringstream& out,
                const std::vector<std::pair<const char*, std::string>>& rows) {
    for (const auto& [key, value] : rows) {
        out << "  " << key << ": " << shown(value) << '\n';
    }
}

}  // namespace

std::string text_report(const InstallationInfo& info, const UpgradeResult& result) {
    std::ostringstream out;
    out << "Current System\n";
    write_rows(out, {{"Operating system", info.product_name},
                     {"Edition", info.edition},
                     {"Version", version_label(info)},
                     {"OS build", os_build_label(info)},
                     {"Architecture", architecture_label(info.architecture)}});
    out << "\nUpgrade Assessment\n";
    out << "  " << shown(result.headline) << '\n';
    out << "  " << shown(result.summary) << '\n';
    write_rows(out, {{"Target version", detail_or_dash(result.target)},
                     {"Target edition", detail_or_dash(result.target_edition)},
                     {"Upgrade type", detail_or_dash(result.relationship)},
                     {"Data & apps", detail_or_dash(result.data_apps)}});
    for (const auto& note : result.notes) {
        out << "  \u2022 " << shown(note) << '\n';
    }
    if (result.edition_options && !result.edition_options->options.empty()) {
        const auto& block = *result.edition_options;
        out << "\nEdition Upgrade Options (" << option_count_label(block.options.size()) << ")\n";
        for (const auto& option : block.options) {
            out << "  \u2022 " << shown(option) << '\n';
        }
        out << "  " << shown(block.note) << '\n';
    }
    return out.str();
}

}  // namespace hmr
