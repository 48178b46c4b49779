// Windows 11 hardware readiness of one PC, from two sources: the verdict that Windows' own
// compatibility appraisal left in the registry (also inside an exported CurrentVersion key),
// and the program's own checks of the hardware it runs on. It stands beside the upgrade
// verdict and never changes it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hmr {

class SystemQueries;
class HardwareQueries;

enum class WindowsResult { ready, attention, not_ready, unknown };

// The appraisal for the newest Windows 11 release that the registry holds one for.
struct WindowsAssessment {
    std::string release;        // "24H2"
    std::string indicator_key;  // the registry key it came from, "GE24H2"
    WindowsResult result = WindowsResult::unknown;
    std::string upgrade_experience;            // UpgEx as stored, "" when absent
    std::vector<std::string> reasons;          // RedReason tokens as stored, "None" dropped
    std::vector<std::string> safeguard_holds;  // GatedBlockId tokens as stored, "None" dropped
    std::optional<std::string> assessed_at;    // ISO 8601 (UTC), when a value says so

    friend bool operator==(const WindowsAssessment&, const WindowsAssessment&) = default;
};

enum class CheckStatus { pass, fail, unknown };

struct HardwareCheck {
    std::string id;  // "tpm", "secure_boot", "processor", "instructions", ...
    CheckStatus status = CheckStatus::unknown;
    std::string value;        // what was measured, "16 GB"
    std::string requirement;  // "4 GB or more"
    std::string note;         // how to fix a passing but imperfect setting, or empty

    friend bool operator==(const HardwareCheck&, const HardwareCheck&) = default;
};

// Why the own checks are (not) in the list.
enum class OwnChecks { made, not_on_windows, registry_file };

struct HardwareReadiness {
    std::optional<WindowsAssessment> windows_assessment;
    // Names of the markers found that override Windows' hardware checks; empty when none.
    std::vector<std::string> overrides;
    // In the order tpm, secure_boot, processor, instructions, memory, storage; empty where the
    // checks were not made.
    std::vector<HardwareCheck> checks;
    OwnChecks own_checks = OwnChecks::not_on_windows;

    friend bool operator==(const HardwareReadiness&, const HardwareReadiness&) = default;
};

// The PC that `system` and `hardware` describe; the own checks are made when `hardware` is
// available.
HardwareReadiness assess_hardware(const SystemQueries& system, const HardwareQueries& hardware);

// Another PC, from its exported registry: Windows' appraisal and the override markers only,
// since its hardware cannot be asked.
HardwareReadiness assess_exported_hardware(const SystemQueries& exported);

}  // namespace hmr
