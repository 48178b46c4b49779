#include "core/presentation.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "text/ascii.h"

namespace hmr {

namespace {

constexpr bool ids_follow_table_order() {
    std::size_t index = 0;
    for (const ShownRow& row : kSystemRows) {
        if (row_index(row.id) != index++) {
            return false;
        }
    }
    for (const ShownRow& row : kDetailRows) {
        if (row_index(row.id) != index++) {
            return false;
        }
    }
    return index == kRowCount;
}

static_assert(ids_follow_table_order(), "RowId must list the rows in table order");

}  // namespace

std::string architecture_label(const std::string& architecture) {
    if (architecture.empty()) {
        return "Unknown";
    }
    // ARM64 and IA64 also end in "64" but are not x64. Compared as ASCII: the window runs
    // under the user's locale, and a name must match the same under every one.
    constexpr std::array<std::string_view, 5> kX64Names{"amd64", "x86_64", "x64", "em64t",
                                                        "intel64"};
    if (std::any_of(kX64Names.begin(), kX64Names.end(), [&](std::string_view name) {
            return equals_ignoring_ascii_case(architecture, name);
        })) {
        return architecture + " (x64)";
    }
    return architecture;
}

std::string version_label(const InstallationInfo& info) {
    return info.display_version.empty() ? "(not available)" : info.display_version;
}

std::string os_build_label(const InstallationInfo& info) {
    return info.os_build.empty() ? std::to_string(info.build) : info.os_build;
}

std::string detail_or_dash(const std::string& text) {
    return text.empty() ? "\u2014" : text;
}

std::string option_count_label(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " option" : " options");
}

std::string edition_options_intro(const InstallationInfo& info, std::string_view shown_edition) {
    const std::string_view family = info.family == kFamilyWindows11 ? "Windows 11" : "Windows 10";
    std::string intro = "From ";
    intro += family;
    intro += ' ';
    intro += shown_edition;
    intro += ", the Edition Matrix documents these edition transitions:";
    return intro;
}

std::string bounded_label(const std::string& text, std::size_t max_characters) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes (10xxxxxx) belong to the code point before them.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
            continue;
        }
        if (characters == max_characters) {
            return text.substr(0, i) + "\u2026";
        }
        ++characters;
    }
    return text;
}

}  // namespace hmr
