#include "cli/text_report.h"

#include <sstream>
#include <utility>
#include <vector>

#include "core/presentation.h"

namespace hmr {

namespace {

void write_rows(std::ostringstream& out,
                const std::vector<std::pair<const char*, std::string>>& rows) {
    for (const auto& [key, value] : rows) {
        out << "  " << key << ": " << value << '\n';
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
    out << "  " << result.headline << '\n';
    out << "  " << result.summary << '\n';
    write_rows(out, {{"Target version", detail_or_dash(result.target)},
                     {"Target edition", detail_or_dash(result.target_edition)},
                     {"Upgrade type", detail_or_dash(result.relationship)},
                     {"Data & apps", detail_or_dash(result.data_apps)}});
    for (const auto& note : result.notes) {
        out << "  \u2022 " << note << '\n';
    }
    if (result.edition_options && !result.edition_options->options.empty()) {
        const auto& block = *result.edition_options;
        out << "\nEdition Upgrade Options (" << option_count_label(block.options.size()) << ")\n";
        for (const auto& option : block.options) {
            out << "  \u2022 " << option << '\n';
        }
        out << "  " << block.note << '\n';
    }
    return out.str();
}

}  // namespace hmr
