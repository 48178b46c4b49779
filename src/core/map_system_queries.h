// A made-up machine: a SystemQueries whose registry is a map of the CurrentVersion key's values
// in text form. Renders chosen verdicts, drives benchmarks and stands in for Windows in tests.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/version_detector.h"
#include "platform/system_queries.h"

namespace hmr {

class MapSystemQueries final : public SystemQueries {
public:
    MapSystemQueries() = default;
    explicit MapSystemQueries(std::map<std::string, std::string> current_version_values)
        : values(std::move(current_version_values)) {}

    bool windows = true;
    bool key_present = true;
    std::map<std::string, std::string> values;
    std::string release = "10";
    std::string architecture = "AMD64";

    bool is_windows() const override { return windows; }

    std::optional<std::string> read_registry_value(const std::string& key_path,
                                                   const std::string& name) const override {
        if (!key_present || key_path != kCurrentVersionKey) {
            return std::nullopt;
        }
        const auto it = values.find(name);
        if (it == values.end()) {
            return std::nullopt;
        }
        return it->second;
    }

    std::optional<std::vector<std::string>> read_registry_group(
        const std::string& key_path, const std::vector<std::string>& names) const override {
        return read_all_or_nothing(
            names, [&](const std::string& name) { return read_registry_value(key_path, name); });
    }

    std::string os_release() const override { return release; }
    std::string machine_architecture() const override { return architecture; }
};

}  // namespace hmr
