#include "cli/record_formats.h"

#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>

#include "core/presentation.h"
#include "report/record_json.h"
#include "text/escaped_text.h"

namespace hmr {

namespace {

// Registry text as one summary line may show it: bounded, and unable to act on a terminal.
std::string shown(const std::string& text) {
    return escape_control_characters(bounded_label(text));
}

// The verdict's fixed upgrade-type and data texts in the few words a one-line summary has room
// for; a text without a short form is shown whole.
std::string short_relationship(const std::string& relationship) {
    if (relationship == "In-place upgrade, same edition") {
        return "in-place";
    }
    if (relationship == "LTSC to LTSC path") {
        return "LTSC to LTSC";
    }
    return relationship;
}

std::string short_data_apps(const std::string& data_apps) {
    if (data_apps == "Preserved") {
        return "data kept";
    }
    if (data_apps == "Depends on migration path") {
        return "data depends on migration path";
    }
    return data_apps;
}

constexpr std::size_t kErrorCount = kUpgradeStatuses.size();

}  // namespace

std::string ndjson_line(const InputRecord& record) {
    nlohmann::ordered_json json;
    json["source"] = record.source;
    if (record.assessed()) {
        json["installation"] = to_json(record.installation);
        json["assessment"] = to_json(record.assessment);
        json["error"] = nullptr;
    } else {
        json["error"] = record.error;
    }
    // Compact: no line break can occur inside, strings escape theirs.
    return json.dump(-1, ' ', /*ensure_ascii=*/false, nlohmann::json::error_handler_t::replace) +
           '\n';
}

const std::vector<std::string>& csv_header() {
    // New columns go at the end, after "error", so that files written by earlier runs keep
    // every column where scripts reading them by position expect it. Next to come, with the
    // hardware section of the record: "hardware_result", "hardware_reasons".
    static const std::vector<std::string> header{
        "source",         "computer_name", "product_name", "edition",  "display_version",
        "os_build",       "architecture",  "status",       "headline", "target",
        "target_edition", "relationship",  "data_apps",    "error"};
    return header;
}

std::vector<std::string> csv_fields(const InputRecord& record) {
    if (!record.assessed()) {
        std::vector<std::string> row(csv_header().size());
        row.front() = record.source;
        row.back() = record.error;
        return row;
    }
    const InstallationInfo& info = record.installation;
    const UpgradeResult& result = record.assessment;
    return {record.source,         record.computer_name,
            info.product_name,     info.edition,
            info.display_version,  info.os_build,
            info.architecture,     std::string(upgrade_status_name(result.status)),
            result.headline,       result.target,
            result.target_edition, result.relationship,
            result.data_apps,      std::string()};
}

std::string summary_line(const InputRecord& record) {
    std::string line;
    if (!record.assessed()) {
        // The error line already names the input, escaped; bounded here like the rest.
        line = "error: " + shown(record.error);
    } else {
        const InstallationInfo& info = record.installation;
        const UpgradeResult& result = record.assessment;
        line = std::string(upgrade_status_name(result.status)) + ": " + shown(info.product_name);
        if (!info.display_version.empty()) {
            line += " " + shown(info.display_version);
        }
        // An upgrade path has a kind; a verdict without one (up to date, not covered) says
        // why in its headline.
        if (!result.relationship.empty()) {
            line +=
                " \u2192 " + shown(result.target) + " (" + short_relationship(result.relationship);
            if (!result.data_apps.empty()) {
                line += ", " + short_data_apps(result.data_apps);
            }
            line += ")";
        } else {
            line += " (" + result.headline + ")";
        }
    }
    // bounded_label appends "…" to what it cuts: one character of the bound is kept for it.
    return bounded_label(line, kMaxSummaryCharacters - 1);
}

void RunSummary::add(const InputRecord& record) {
    if (inputs_++ == 0) {
        first_line_ = summary_line(record);
    }
    if (!record.assessed()) {
        ++counts_[kErrorCount];
        return;
    }
    ++counts_[static_cast<std::size_t>(record.assessment.status)];
}

std::string RunSummary::line() const {
    if (inputs_ == 1) {
        return first_line_;
    }
    std::string line = std::to_string(inputs_) + " inputs: ";
    for (const UpgradeStatus status : kUpgradeStatuses) {
        line += std::to_string(counts_[static_cast<std::size_t>(status)]) + " " +
                std::string(upgrade_status_name(status)) + ", ";
    }
    line += std::to_string(counts_[kErrorCount]) + " error";
    return line;
}

}  // namespace hmr
