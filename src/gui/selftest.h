// "--selftest": runs detection, verdict and the window off-screen and writes what it found to
// hmr_selftest.json in TEMP (or the current directory). The window program has no console, so
// the report and the exit status are the only outputs.
#pragma once

#include "platform/system_queries.h"

namespace hmr {

inline constexpr const char* SELFTEST_SWITCH = "--selftest";
inline constexpr const char* SELFTEST_REPORT_NAME = "hmr_selftest.json";

// True when an argument after the program name is exactly "--selftest".
bool selftest_requested(int argc, const char* const* argv);

// Returns the process exit status: 0 when every step succeeded and the report was written, 1
// otherwise. A report that cannot be written is not left behind half-written.
int run_selftest(const SystemQueries& system = native_system_queries());

}  // namespace hmr
