// The hardware readiness as a person reads it, line by line: each line defined once here, so
// that the window's card, its plain-text copy and the console's report show the same lines in
// the same order. Values are bounded like every shown registry text; the console's rendering
// also escapes control characters, since it goes to a terminal.
#pragma once

#include <string>
#include <vector>

#include "core/hardware_readiness.h"

namespace hmr {

// How a line's status reads at a glance: a coloured mark in the window.
enum class HardwareMark { none, pass, attention, fail };

enum class HardwareLineKind {
    windows_verdict,  // Windows' own appraisal, or that there is none
    reasons,          // its blocking reasons in plain words
    holds,            // its safeguard holds
    assessed_at,      // when it was made
    check,            // one of the program's own checks
    warning,          // a sentence: the hardware checks were overridden
    note,             // a sentence: why the own checks are missing, the processor model
};

struct HardwareLine {
    HardwareLineKind kind = HardwareLineKind::note;
    std::string label;  // empty for a warning or note
    std::string value;  // bounded to kMaxShownCharacters, not escaped
    HardwareMark mark = HardwareMark::none;

    friend bool operator==(const HardwareLine&, const HardwareLine&) = default;
};

// In the order shown: Windows' own verdict (release and result, reasons, holds, when), one
// line per own check, the override warning, why the own checks are missing, and the note on
// the processor model where no appraisal judged it. Lines without content are left out.
std::vector<HardwareLine> hardware_lines(const HardwareReadiness& readiness);

// The console's "Hardware readiness" section, opened by an empty line so that it follows the
// text report as its next section: control characters escaped.
std::string hardware_text_section(const HardwareReadiness& readiness);

// The window card as its plain-text copy: the same lines under the card's heading, opened by
// an empty line, not escaped.
std::string hardware_copy_section(const HardwareReadiness& readiness);

}  // namespace hmr
