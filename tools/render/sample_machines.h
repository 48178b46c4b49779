// Made-up installations, one per verdict status and one whose hardware fails, for rendering the
// window without a registry.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/hardware_queries.h"
#include "platform/system_queries.h"

namespace hmr {

struct SampleMachine {
    const SystemQueries& system;
    const HardwareQueries& hardware;
    // The status of the verdict that the machine gives.
    std::string_view status;
};

// The machine named `name` ("eligible", "up_to_date", "special_path", "not_supported", each
// giving that verdict, or "tpm_and_processor_fail"); nothing for another name.
std::optional<SampleMachine> sample_machine(std::string_view name);

// The names of the sample machines.
std::vector<std::string_view> sample_names();

}  // namespace hmr
