#include "cli/input_record.h"

#include <utility>

namespace hmr {

InputRecord assess_input(std::string source, std::string computer_name,
                         const SystemQueries& system) {
    InputRecord record;
    record.source = std::move(source);
    record.computer_name = std::move(computer_name);
    record.installation = detect(system);
    record.assessment = get_upgrade_result(record.installation);
    return record;
}

InputRecord failed_input(std::string source, std::string error) {
    InputRecord record;
    record.source = std::move(source);
    // An empty reason would turn the record into an assessed one with an empty installation.
    record.error = error.empty() ? record.source + ": cannot be assessed" : std::move(error);
    return record;
}

}  // namespace hmr
