#pragma once

#include <string>

#include "core/upgrade_logic.h"
#include "core/version_detector.h"

namespace hmr {

// A plain-text account of a detection and its verdict, the way the window shows them: each
// value on its one line, cut to the window's bound, control characters escaped.
std::string text_report(const InstallationInfo& info, const UpgradeResult& result);

}  // namespace hmr
