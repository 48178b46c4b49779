#include "report/record_formats.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <utility>

#include "core/utc_time.h"
#include "report/hardware_words.h"
#include "report/record_json.h"
#include "text/bounded_text.h"
#include "text/escaped_text.h"

namespace hmr {

namespace {

// The items, each as `shown` gives it, with `separator` between them.
std::string joined(const std::vector<std::string>& items, std::string_view separator,
                   std::string (*shown)(const std::string&) = nullptr) {
    std::string text;
    for (const std::string& item : items) {
        if (!text.empty()) {
            text += separator;
        }
        text += shown != nullptr ? shown(item) : item;
    }
    return text;
}

// Where a summary line cuts text, in ASCII like the rest of the line.
constexpr std::string_view kAsciiCutMarker = "...";

// Registry text as one summary line may show it: bounded, unable to act on a terminal, and
// ASCII, which a console shows alike in every code page it may decode the line with.
std::string shown(const std::string& text) {
    return escape_to_ascii(bounded_label(text, kMaxShownCharacters, kAsciiCutMarker));
}

// A whole number, or empty where there is none.
std::string number_cell(std::optional<long long> number) {
    return number ? std::to_string(*number) : std::string();
}

// The verdict's upgrade path and data fate in the few words a one-line summary has room for;
// a path without a short form is shown whole.
std::string short_relationship(const UpgradeResult& result) {
    switch (result.path) {
        case UpgradePath::in_place:
            return "in-place";
        case UpgradePath::ltsc_to_ltsc:
            return "LTSC to LTSC";
        case UpgradePath::iot_assessment:
        case UpgradePath::none:
            break;
    }
    return result.relationship;
}

std::string short_data_apps(const UpgradeResult& result) {
    switch (result.data_fate) {
        case DataFate::preserved:
            return "data kept";
        case DataFate::depends_on_path:
            return "data depends on migration path";
        case DataFate::none:
            break;
    }
    return result.data_apps;
}

// Where the "error" column is: the last of the record's own columns, before the hardware's.
constexpr std::size_t kErrorColumn = 13;

}  // namespace

std::string ndjson_line(const PcRecord& record) {
    // Compact: no line break can occur inside, strings escape theirs.
    return record_json(record, RecordMembers::with_source_and_error)
               .dump(-1, ' ', /*ensure_ascii=*/false, nlohmann::json::error_handler_t::replace) +
           '\n';
}

const std::vector<std::string>& csv_header() {
    // New columns go at the end, so that files written by earlier runs keep every column where
    // scripts reading them by position expect it.
    static const std::vector<std::string> header{"source",
                                                 "computer_name",
                                                 "product_name",
                                                 "edition",
                                                 "display_version",
                                                 "os_build",
                                                 "architecture",
                                                 "status",
                                                 "headline",
                                                 "target",
                                                 "target_edition",
                                                 "relationship",
                                                 "data_apps",
                                                 "error",
                                                 "hardware_result",
                                                 "hardware_reasons",
                                                 "hardware_verdict",
                                                 "hardware_blocked_by",
                                                 "hardware_overridden",
                                                 "build",
                                                 "ubr",
                                                 "hardware_fix",
                                                 "secure_boot_certificates",
                                                 "esu",
                                                 "assessed_at",
                                                 "age_days"};
    return header;
}

std::optional<std::int64_t> record_age_days(const PcRecord& record, std::int64_t now) {
    // A day of clock skew is taken for now, as for Windows' appraisal.
    if (record.assessed_at > now + 86400) {
        return std::nullopt;
    }
    return std::max<std::int64_t>(now - record.assessed_at, 0) / 86400;
}

std::vector<std::string> csv_fields(const PcRecord& record, std::int64_t now) {
    const std::optional<std::int64_t> age = record_age_days(record, now);
    std::string age_cell = age ? std::to_string(*age) : std::string();
    if (!record.assessed()) {
        std::vector<std::string> row(csv_header().size());
        row[0] = record.source;
        row[kErrorColumn] = record.error;
        row[row.size() - 2] = iso8601_utc(record.assessed_at);
        row.back() = std::move(age_cell);
        return row;
    }
    const InstallationInfo& info = record.installation;
    const UpgradeResult& result = record.assessment;
    std::string hardware_result;
    std::string hardware_reasons;
    if (const auto& appraisal = record.hardware.windows_assessment) {
        hardware_result = std::string(windows_result_name(appraisal->result));
        hardware_reasons = joined(reason_tokens(appraisal->reasons), " ");
    }
    const std::string blocked_by = joined(blocker_names(record.hardware.blocked_by), " ");
    // 0 is the build of an installation whose build is not known.
    const std::string build = info.build != 0 ? std::to_string(info.build) : std::string();
    const std::string ubr = number_cell(update_build_revision(info));
    return {record.source,
            record.computer_name,
            info.product_name,
            info.edition,
            info.display_version,
            info.os_build,
            info.architecture,
            std::string(upgrade_status_name(result.status)),
            result.headline,
            result.target,
            result.target_edition,
            result.relationship,
            result.data_apps,
            std::string(),
            hardware_result,
            hardware_reasons,
            std::string(hardware_verdict_name(record.hardware.verdict)),
            blocked_by,
            record.hardware.overrides.empty() ? "no" : "yes",
            build,
            ubr,
            std::string(hardware_fix_name(record.hardware.fix)),
            std::string(certificate_state_name(record.protection.secure_boot_certificates.state)),
            std::string(esu_state_name(record.protection.esu.state)),
            iso8601_utc(record.assessed_at),
            std::move(age_cell)};
}

std::string summary_line(const PcRecord& record) {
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
            line += " -> " + shown(result.target) + " (" + short_relationship(result);
            if (!result.data_apps.empty()) {
                line += ", " + short_data_apps(result);
            }
            line += ")";
        } else {
            line += " (" + result.headline + ")";
        }
        line += "; hardware: " + std::string(hardware_verdict_name(record.hardware.verdict));
        if (!record.hardware.blocked_by.empty()) {
            line += " (" + joined(blocker_names(record.hardware.blocked_by), ", ", shown) + ")";
        }
        // The fix is news only where the PC is blocked: ready is none, unknown unknown.
        if (record.hardware.verdict == HardwareVerdict::blocked) {
            line += "; fix: " + std::string(hardware_fix_name(record.hardware.fix));
        }
        const EsuStatus& esu = record.protection.esu;
        line +=
            "; secure_boot_certificates: " +
            std::string(certificate_state_name(record.protection.secure_boot_certificates.state)) +
            "; esu: " + std::string(esu_state_name(esu.state));
        if (esu.year != 0) {
            line += " (year " + std::to_string(esu.year) + ", until " + esu.until + ")";
        }
    }
    // ASCII throughout, so characters are bytes; the bound keeps room for the cut marker.
    return bounded_label(line, kMaxSummaryCharacters - kAsciiCutMarker.size(), kAsciiCutMarker);
}

void RunSummary::add(const PcRecord& record) {
    if (counted_.offered() == 0) {
        first_line_ = summary_line(record);
    }
    if (!counted_.offer(record,
                        [this](const FleetTally::Share& earlier) { tally_.remove(earlier); })) {
        return;
    }
    FleetTally::Share share = FleetTally::share_of(record);
    tally_.add(share);
    counted_.keep(record, std::move(share));
}

std::string RunSummary::line() const {
    if (counted_.offered() == 1) {
        return first_line_;
    }
    std::string line = std::to_string(tally_.inputs()) + " inputs: ";
    for (const UpgradeStatus status : kUpgradeStatuses) {
        line += std::to_string(tally_.status(status)) + " " +
                std::string(upgrade_status_name(status)) + ", ";
    }
    line += std::to_string(tally_.errors()) + " error; hardware: ";
    for (const HardwareVerdict verdict : kHardwareVerdicts) {
        line += std::to_string(tally_.hardware(verdict)) + " " +
                std::string(hardware_verdict_name(verdict)) +
                (verdict == kHardwareVerdicts.back() ? "" : ", ");
    }
    line += "; fix: ";
    for (const FixWords& fix : kFixWords) {
        line += std::to_string(tally_.fix(fix.fix)) + " " + std::string(fix.counted) +
                (fix.fix == kFixWords.back().fix ? "" : ", ");
    }
    line += "; secure_boot_certificates: ";
    for (const CertificateState state : kCertificateStates) {
        line += std::to_string(tally_.certificates(state)) + " " +
                std::string(certificate_state_name(state)) +
                (state == kCertificateStates.back() ? "" : ", ");
    }
    line += "; esu: ";
    for (const EsuState state : kEsuStates) {
        line += std::to_string(tally_.esu(state)) + " " + std::string(esu_state_name(state)) +
                (state == kEsuStates.back() ? "" : ", ");
    }
    // Said only where it happened, so that a run over exports of distinct PCs reads as always.
    if (counted_.superseded() > 0) {
        line += "; " + std::to_string(counted_.superseded()) +
                " superseded by a later record of the same PC";
    }
    return line;
}

}  // namespace hmr
