#include "window_arguments.h"

#include "platform/utf8_args.h"
#include "regfile/reg_file_error.h"
#include "regfile/reg_file_system.h"

namespace hmr {

namespace {

// As the console program exits on a command line it cannot use.
constexpr int kUsageError = 2;

}  // namespace

RegistryOption window_registry_option(int argc, char** argv) {
    return RegistryOption::find_in(utf8_arguments(argc, argv));
}

std::optional<StartRefusal> refuse_window_start(const RegistryOption& option) {
    if (!option.error().empty()) {
        return StartRefusal{kUsageError, option.error()};
    }
    if (option.file()) {
        try {
            // Read once here only to check it: the window reads it afresh on every detection.
            load_reg_file(*option.file());
        } catch (const RegFileError& error) {
            return StartRefusal{kRegFileErrorExitStatus, error.what()};
        }
    }
    return std::nullopt;
}

}  // namespace hmr
