// Made-up installations, one per verdict status, for rendering the window without a registry.
#pragma once

#include <string_view>
#include <vector>

#include "platform/system_queries.h"

namespace hmr {

// The machine whose verdict has `status`, or nullptr for an unknown status.
const SystemQueries* sample_machine(std::string_view status);

// The statuses that have a sample machine.
std::vector<std::string_view> sample_statuses();

}  // namespace hmr
