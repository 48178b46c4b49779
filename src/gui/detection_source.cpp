#include "gui/detection_source.h"

#include "regfile/reg_file_system.h"

namespace hmr {

DetectionSource live_source(const SystemQueries& system) {
    return {[&system] { return detect(system); }, QString()};
}

DetectionSource registry_file_source(const std::string& utf8_path) {
    // Loaded on every call, not once: "Detect again" must see the file as it is now.
    return {[utf8_path] { return detect(load_reg_file(utf8_path)); },
            QString::fromStdString(utf8_path)};
}

}  // namespace hmr
