// Where the window's installation comes from: the PC this runs on, or an exported .reg file
// that is read afresh on every detection.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "core/version_detector.h"
#include "platform/system_queries.h"

namespace hmr {

struct DetectionSource {
    // The installation as it is now. A file source throws RegFileError when the file cannot be
    // used (any more).
    std::function<InstallationInfo()> detect;
    // The file the installation comes from, as given; empty for the PC this runs on.
    QString file;
};

// `system` is read on every detection and must outlive the source.
DetectionSource live_source(const SystemQueries& system);

// `utf8_path` as the command line gave it. Nothing is read until the first detection.
DetectionSource registry_file_source(const std::string& utf8_path);

}  // namespace hmr
