#include "core/presentation.h"

#include <gtest/gtest.h>

namespace hmr {
namespace {

TEST(ArchitectureLabel, MarksOnlyX86_64AsX64) {
    const std::pair<const char*, const char*> table[] = {
        {"AMD64", "AMD64 (x64)"}, {"amd64", "amd64 (x64)"}, {"x86_64", "x86_64 (x64)"},
        {"X64", "X64 (x64)"},     {"EM64T", "EM64T (x64)"}, {"Intel64", "Intel64 (x64)"},
        {"ARM64", "ARM64"},       {"IA64", "IA64"},         {"aarch64", "aarch64"},
        {"x86", "x86"},           {"", "Unknown"},
    };
    for (const auto& [name, label] : table) {
        EXPECT_EQ(architecture_label(name), label) << name;
    }
}

TEST(Placeholders, StandInForEmptyFields) {
    InstallationInfo info;
    EXPECT_EQ(version_label(info), "(not available)");
    EXPECT_EQ(os_build_label(info), "0");
    info.build = 19045;
    EXPECT_EQ(os_build_label(info), "19045");
    info.os_build = "19045.1";
    info.display_version = "22H2";
    EXPECT_EQ(os_build_label(info), "19045.1");
    EXPECT_EQ(version_label(info), "22H2");
    EXPECT_EQ(detail_or_dash(""), "\xE2\x80\x94");
    EXPECT_EQ(detail_or_dash("Preserved"), "Preserved");
}

TEST(OptionCount, SingularOnlyForOne) {
    EXPECT_EQ(option_count_label(1), "1 option");
    EXPECT_EQ(option_count_label(2), "2 options");
    EXPECT_EQ(option_count_label(3), "3 options");
    EXPECT_EQ(option_count_label(0), "0 options");
}

}  // namespace
}  // namespace hmr
