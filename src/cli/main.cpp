#include <cerrno>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/cli.h"
#include "platform/system_queries.h"
#include "platform/utf8_args.h"

namespace {

// Scripts across many PCs read the exit status: output that did not arrive in full (a full
// disk, a closed pipe or descriptor) must not pass for a finished report.
int report_unwritten_output(const char* stream_name, int error) {
    const std::string line = std::string("harrowmere-cli: cannot write to ") + stream_name + ": " +
                             std::generic_category().message(error) + "\n";
    // Standard error may be the stream that failed; the exit status still tells.
    static_cast<void>(hmr::write_console(stderr, line));
    return hmr::kCliOutputNotWritten;
}

}  // namespace

int main(int argc, char** argv) {
    std::ostringstream out;
    std::ostringstream err;
    const int status =
        hmr::run_cli(hmr::utf8_arguments(argc, argv), out, err, hmr::native_system_queries());
    if (!hmr::write_console(stdout, out.str())) {
        return report_unwritten_output("standard output", errno);
    }
    if (!hmr::write_console(stderr, err.str())) {
        return report_unwritten_output("standard error", errno);
    }
    return status;
}
