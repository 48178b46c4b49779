#include "core/hardware_text.h"

#include <string_view>

#include "core/hardware_wording.h"
#include "core/presentation.h"
#include "text/escaped_text.h"

namespace hmr {

namespace {

HardwareMark windows_mark(const std::optional<WindowsAssessment>& assessment) {
    if (!assessment) {
        return HardwareMark::none;
    }
    switch (assessment->result) {
        case WindowsResult::ready:
            return HardwareMark::pass;
        case WindowsResult::not_ready:
            return HardwareMark::fail;
        case WindowsResult::attention:
        case WindowsResult::unknown:
            break;
    }
    return HardwareMark::attention;
}

HardwareMark check_mark(CheckStatus status) {
    switch (status) {
        case CheckStatus::pass:
            return HardwareMark::pass;
        case CheckStatus::fail:
            return HardwareMark::fail;
        case CheckStatus::unknown:
            break;
    }
    return HardwareMark::attention;
}

// "a, b, c", each part converted by `word`, the whole bounded like any shown value: the
// appraisal keeps up to 64 tokens of 128 characters.
template <typename Word>
std::string joined(const std::vector<std::string>& tokens, Word word) {
    std::string text;
    for (const std::string& token : tokens) {
        if (!text.empty()) {
            text += ", ";
        }
        text += word(token);
        if (text.size() > 4 * kMaxShownCharacters) {
            break;  // already past the bound in any encoding
        }
    }
    return bounded_label(text);
}

void add(std::vector<HardwareLine>& lines, HardwareLineKind kind, std::string_view label,
         const std::string& value, HardwareMark mark = HardwareMark::none) {
    if (!value.empty()) {
        lines.push_back({kind, std::string(label), bounded_label(value), mark});
    }
}

void add_note(std::vector<HardwareLine>& lines, const std::string& note) {
    add(lines, HardwareLineKind::note, "", note);
}

std::string render(const HardwareReadiness& readiness, std::string_view heading,
                   std::string (*shown)(const std::string&)) {
    std::string out = "\n";
    out += heading;
    out += '\n';
    for (const HardwareLine& line : hardware_lines(readiness)) {
        out += "  ";
        if (!line.label.empty()) {
            out += shown(line.label);
            out += ": ";
        }
        out += shown(line.value);
        out += '\n';
    }
    return out;
}

std::string as_is(const std::string& value) {
    return value;
}

std::string escaped(const std::string& value) {
    return escape_control_characters(value);
}

}  // namespace

std::vector<HardwareLine> hardware_lines(const HardwareReadiness& readiness) {
    std::vector<HardwareLine> lines;
    const auto& assessment = readiness.windows_assessment;
    add(lines, HardwareLineKind::windows_verdict, "Windows' verdict",
        windows_assessment_line(assessment), windows_mark(assessment));
    if (assessment) {
        add(lines, HardwareLineKind::reasons, "Blocking reasons",
            joined(assessment->reasons, reason_plain_words));
        add(lines, HardwareLineKind::holds, "Safeguard holds",
            joined(assessment->safeguard_holds, as_is));
        add(lines, HardwareLineKind::assessed_at, "Appraised",
            assessment->assessed_at.value_or(""));
    }
    for (const HardwareCheck& check : readiness.checks) {
        add(lines, HardwareLineKind::check, bounded_label(check_title(check.id)),
            check_value_text(check), check_mark(check.status));
    }
    add(lines, HardwareLineKind::warning, "", overrides_note(readiness), HardwareMark::attention);
    add_note(lines, own_checks_note(readiness.own_checks));
    add_note(lines, processor_model_note(readiness));
    return lines;
}

std::string hardware_text_section(const HardwareReadiness& readiness) {
    return render(readiness, "Hardware readiness", escaped);
}

std::string hardware_copy_section(const HardwareReadiness& readiness) {
    return render(readiness, "Hardware Readiness", as_is);
}

}  // namespace hmr
