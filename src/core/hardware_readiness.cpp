#include "core/hardware_readiness.h"

#include "core/own_hardware_checks.h"
#include "core/windows_appraisal.h"
#include "platform/hardware_queries.h"
#include "platform/system_queries.h"

namespace hmr {

HardwareReadiness assess_hardware(const SystemQueries& system, const HardwareQueries& hardware) {
    HardwareReadiness readiness = assess_exported_hardware(system);
    if (hardware.available()) {
        readiness.checks = evaluate_own_checks(system, hardware);
        readiness.own_checks = OwnChecks::made;
    } else {
        readiness.own_checks = OwnChecks::not_on_windows;
    }
    return readiness;
}

HardwareReadiness assess_exported_hardware(const SystemQueries& exported) {
    HardwareReadiness readiness;
    readiness.windows_assessment = read_windows_assessment(exported);
    readiness.overrides = find_hardware_overrides(exported);
    readiness.own_checks = OwnChecks::registry_file;
    return readiness;
}

}  // namespace hmr
