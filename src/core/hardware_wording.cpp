#include "core/hardware_wording.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace hmr {

namespace {

struct Words {
    std::string_view token;
    std::string_view words;
};

constexpr std::array<Words, 7> REASON_WORDS{{
    {"Tpm", "TPM 2.0"},
    {"UefiSecureBoot", "Secure Boot"},
    {"CpuFms", "Processor not supported"},
    {"CpuModel", "Processor model not supported"},
    {"Memory", "Not enough memory"},
    {"SystemDriveSize", "System drive too small"},
    {"SystemDriveTooFull", "Not enough free space on the system drive"},
}};

constexpr std::array<Words, 6> CHECK_TITLES{{
    {"tpm", "TPM"},
    {"secure_boot", "Secure Boot"},
    {"processor", "Processor"},
    {"instructions", "Instructions"},
    {"memory", "Memory"},
    {"storage", "Storage"},
}};

char fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equals_folded(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return fold(x) == fold(y); });
}

}  // namespace

std::string windows_result_label(WindowsResult result) {
    switch (result) {
        case WindowsResult::ready:
            return "Ready";
        case WindowsResult::attention:
            return "Needs attention";
        case WindowsResult::not_ready:
            return "Not ready";
        case WindowsResult::unknown:
            break;
    }
    return "Unknown";
}

std::string windows_assessment_line(const std::optional<WindowsAssessment>& assessment) {
    if (!assessment) {
        return "No Windows 11 compatibility appraisal found";
    }
    return "Windows 11 " + assessment->release + ": " + windows_result_label(assessment->result);
}

std::string reason_plain_words(const std::string& token) {
    const auto known = std::find_if(REASON_WORDS.begin(), REASON_WORDS.end(),
                                    [&](const Words& w) { return equals_folded(w.token, token); });
    return known == REASON_WORDS.end() ? token : std::string(known->words);
}

std::string overrides_note(const HardwareReadiness& readiness) {
    if (readiness.overrides.empty()) {
        return {};
    }
    return "The hardware checks were overridden on this PC, so Windows' own verdict may not "
           "describe the hardware.";
}

std::string check_title(const std::string& id) {
    const auto known = std::find_if(CHECK_TITLES.begin(), CHECK_TITLES.end(),
                                    [&](const Words& w) { return w.token == id; });
    return known == CHECK_TITLES.end() ? id : std::string(known->words);
}

std::string check_status_label(CheckStatus status) {
    switch (status) {
        case CheckStatus::pass:
            return "Pass";
        case CheckStatus::fail:
            return "Fail";
        case CheckStatus::unknown:
            break;
    }
    return "Unknown";
}

std::string check_value_text(const HardwareCheck& check) {
    std::string text = check_status_label(check.status) + " \u2014 " + check.value + " (needs " +
                       check.requirement + ")";
    if (!check.note.empty()) {
        text += "; " + check.note;
    }
    return text;
}

std::string check_line(const HardwareCheck& check) {
    return check_title(check.id) + ": " + check_value_text(check);
}

std::string own_checks_note(OwnChecks own_checks) {
    switch (own_checks) {
        case OwnChecks::made:
            return {};
        case OwnChecks::not_on_windows:
            return "The hardware is checked only when this program runs on Windows.";
        case OwnChecks::registry_file:
            return "The hardware is checked only on the PC itself, not from a registry file.";
    }
    return {};
}

std::string processor_model_note(const HardwareReadiness& readiness) {
    if (readiness.windows_assessment) {
        return {};
    }
    return "Whether the processor model is supported is not checked here: Windows' own "
           "compatibility appraisal judges it, and none was found.";
}

}  // namespace hmr
