// The console front end: one detection and verdict, printed for a person or as JSON for
// scripts. Kept apart from main() so that it runs in tests against any SystemQueries.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace hmr {

class SystemQueries;

enum CliExit : int {
    kCliOk = 0,
    kCliUsageError = 2,
    kCliBadRegistryFile = 3,
    kCliOutputNotWritten = 4,  // standard output, or standard error for an error, failed
};

// `args` excludes the program name. Output is UTF-8. With --registry FILE the installation is
// the one FILE describes and `system` is not consulted. Outside text in `err` and in the text
// report has its control characters escaped; the JSON output escapes them the JSON way. Never
// returns kCliOutputNotWritten: only main() knows whether the streams could be written.
int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            const SystemQueries& system);

}  // namespace hmr
