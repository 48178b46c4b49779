// Upgrade policy: turns an InstallationInfo into a verdict (UpgradeResult) and into the edition
// transitions that the edition matrix documents (EditionOptions). Pure functions of their input.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/version_detector.h"

namespace hmr {

struct EditionOptions {
    std::vector<std::string> options;
    std::string note;

    friend bool operator==(const EditionOptions&, const EditionOptions&) = default;
};

struct UpgradeResult {
    std::string status = "not_supported";
    std::string headline;
    std::string summary;
    std::string target;
    std::string target_edition;
    std::string relationship;
    std::string data_apps;
    std::vector<std::string> notes;
    std::optional<EditionOptions> edition_options;

    friend bool operator==(const UpgradeResult&, const UpgradeResult&) = default;
};

inline constexpr const char* kStatusEligible = "eligible";
inline constexpr const char* kStatusUpToDate = "up_to_date";
inline constexpr const char* kStatusSpecialPath = "special_path";
inline constexpr const char* kStatusNotSupported = "not_supported";

// The target text for in-place upgrades.
inline constexpr const char* WIN11_TARGETS = "Windows 11 24H2 / 25H2 / 26H1";

UpgradeResult get_upgrade_result(const InstallationInfo& info);

// The matrix key of an edition label: labels that share a matrix row fold onto one key.
std::string base_edition(std::string_view edition);

// The documented target editions of a label, in matrix order; possibly empty.
std::vector<std::string> get_edition_upgrade_options(std::string_view edition);

}  // namespace hmr
