// JSON forms of the detection record and the verdict, keyed by their field names, and the one
// writer used for every JSON the program emits.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/hardware_readiness.h"
#include "core/upgrade_logic.h"
#include "core/version_detector.h"

namespace hmr {

nlohmann::ordered_json to_json(const InstallationInfo& info);
nlohmann::ordered_json to_json(const UpgradeResult& result);

// {"windows_assessment": null | {...}, "overrides": [...], "checks": [...]}: names and
// order are fixed, since scripts across many PCs read them.
nlohmann::ordered_json to_json(const HardwareReadiness& readiness);

// Two-space indent, one member per line, non-ASCII written as itself (invalid UTF-8 is replaced
// by U+FFFD rather than failing), `line_ending` between lines and none after the last.
std::string write_json(const nlohmann::ordered_json& value, std::string_view line_ending);

// The platform's text line ending: "\r\n" on Windows, "\n" elsewhere.
std::string_view native_line_ending();

}  // namespace hmr
