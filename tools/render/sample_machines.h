// Made-up installations, one per verdict status, for rendering the window without a registry.
#pragma once

#include <vector>

#include "core/upgrade_logic.h"
#include "platform/system_queries.h"

namespace hmr {

// The machine whose verdict has `status`, or nullptr when no sample has it.
const SystemQueries* sample_machine(UpgradeStatus status);

// The statuses that have a sample machine.
std::vector<UpgradeStatus> sample_statuses();

}  // namespace hmr
