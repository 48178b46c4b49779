// How the hardware readiness reads to a person, in plain words: shared by the console text and
// the window, so both say the same. Registry-derived parts are bounded but not escaped; a
// terminal front end escapes control characters itself.
#pragma once

#include <optional>
#include <string>

#include "core/hardware_readiness.h"

namespace hmr {

// "Ready", "Needs attention", "Not ready", "Unknown".
std::string windows_result_label(WindowsResult result);

// "Windows 11 24H2: Not ready", or "No Windows 11 compatibility appraisal found" when nothing.
std::string windows_assessment_line(const std::optional<WindowsAssessment>& assessment);

// A blocking reason of the appraisal in plain words ("Tpm" -> "TPM 2.0", any letter case); a
// token this program does not know, as it stands.
std::string reason_plain_words(const std::string& token);

// Said when override markers were found; empty otherwise.
std::string overrides_note(const HardwareReadiness& readiness);

// "TPM", "Secure Boot", "Processor", "Instructions", "Memory", "Storage"; an unknown id as is.
std::string check_title(const std::string& id);

// "Pass", "Fail", "Unknown".
std::string check_status_label(CheckStatus status);

// "Pass — 16 GB (needs 4 GB or more)", and "; <note>" where the check has one.
std::string check_value_text(const HardwareCheck& check);

// "Memory: Pass — 16 GB (needs 4 GB or more)": the title, then check_value_text().
std::string check_line(const HardwareCheck& check);

// Why the own checks are missing ("" when they were made).
std::string own_checks_note(OwnChecks own_checks);

// Said where no appraisal is present: the processor model list is judged only by Windows' own
// appraisal. Empty when there is one.
std::string processor_model_note(const HardwareReadiness& readiness);

}  // namespace hmr
