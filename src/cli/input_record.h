// One input of a run and its outcome, as every output format writes it: the record and verdict
// of an assessed export (or this PC), or the reason it could not be assessed.
#pragma once

#include <string>

#include "core/upgrade_logic.h"
#include "core/version_detector.h"

namespace hmr {

class SystemQueries;

struct InputRecord {
    // The file path as given, or the computer's name for this PC.
    std::string source;
    // Empty when not known, and for an input that could not be assessed.
    std::string computer_name;
    // Meaningful only when `error` is empty.
    InstallationInfo installation;
    UpgradeResult assessment;
    // Empty when assessed; otherwise one line naming the input and what is wrong.
    std::string error;

    bool assessed() const { return error.empty(); }
};

// Detects the installation that `system` describes and judges it.
InputRecord assess_input(std::string source, std::string computer_name,
                         const SystemQueries& system);

// An input that could not be assessed, for the reason `error` (one line naming the input).
InputRecord failed_input(std::string source, std::string error);

}  // namespace hmr
