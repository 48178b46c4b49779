#include "gui/window_arguments.h"

#include "frontend/exit_status.h"
#include "frontend/utf8_args.h"
#include "regfile/reg_file_error.h"
#include "regfile/reg_file_system.h"

namespace hmr {

RegistryOption window_registry_option(int argc, char** argv) {
    return RegistryOption::find_in(utf8_arguments(argc, argv));
}

std::optional<StartRefusal> refuse_window_start(const RegistryOption& option) {
    if (!option.error().empty()) {
        return StartRefusal{kExitUsageError, option.error()};
    }
    if (option.file()) {
        try {
            // Read once here only to check it: the window reads it afresh on every detection.
            load_reg_file(*option.file());
        } catch (const RegFileError& error) {
            return StartRefusal{kExitBadRegistryFile, error.what()};
        }
    }
    return std::nullopt;
}

}  // namespace hmr
