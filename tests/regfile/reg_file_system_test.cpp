#include "regfile/reg_file_system.h"

#include <gtest/gtest.h>

#include <string>

#include "core/version_detector.h"
#include "regfile/reg_file_parser.h"
#include "regfile_test_support.h"

namespace hmr {
namespace {

using testing::bytes_of;

constexpr std::string_view kCurrentVersion =
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion]\n";

RegFileSystem system_of(std::string_view body) {
    return RegFileSystem(parse_reg_file(bytes_of("REGEDIT4\n" + std::string(body))));
}

std::string windows10_pro(std::string_view build_values) {
    return std::string(kCurrentVersion) +
           "\"ProductName\"=\"Windows 10 Pro\"\n\"EditionID\"=\"Professional\"\n"
           "\"DisplayVersion\"=\"22H2\"\n" +
           std::string(build_values);
}

constexpr std::string_view kBuildValues =
    "\"CurrentBuildNumber\"=\"19045\"\n\"UBR\"=dword:000010dd\n\"CurrentVersion\"=\"6.3\"\n";

TEST(RegFileSystem, DetectionBuildsTheRecordFromTheFile) {
    const RegFileSystem system = system_of(
        windows10_pro(kBuildValues) +
        "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment]\n"
        "\"PROCESSOR_ARCHITECTURE\"=\"ARM64\"\n");
    const InstallationInfo expected{.is_windows = true,
                                    .family = "Windows 10",
                                    .edition = "Pro",
                                    .edition_id = "Professional",
                                    .product_name = "Windows 10 Pro",
                                    .raw_product_name = "Windows 10 Pro",
                                    .display_version = "22H2",
                                    .build = 19045,
                                    .os_build = "19045.4317",
                                    .is_ltsc = false,
                                    .architecture = "ARM64"};
    EXPECT_EQ(detect(system), expected);
    EXPECT_EQ(system.os_release(), "");
}

TEST(RegFileSystem, SubkeyValuesAreNotTheKeys) {
    const RegFileSystem system =
        system_of(std::string(kCurrentVersion) +
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Sub]\n"
                  "\"EditionID\"=\"Professional\"\n");
    EXPECT_EQ(system.read_registry_value(kCurrentVersionKey, "EditionID"), std::nullopt);
}

TEST(RegFileSystem, KeysAndValueNamesMatchInAnyLetterCase) {
    const RegFileSystem system = system_of(
        "[HKEY_LOCAL_MACHINE\\software\\microsoft\\windows nt\\currentversion]\n"
        "\"editionid\"=\"Core\"\n");
    EXPECT_EQ(system.read_registry_value(kCurrentVersionKey, "EditionID"), "Core");
}

TEST(RegFileSystem, OnlyHkeyLocalMachineIsRead) {
    const RegFileSystem system = system_of(
        "[HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion]\n"
        "\"EditionID\"=\"Core\"\n");
    EXPECT_EQ(system.read_registry_value(kCurrentVersionKey, "EditionID"), std::nullopt);
    EXPECT_EQ(system.read_registry_group(kCurrentVersionKey, {"EditionID"}), std::nullopt);
}

// The build values count only together: one that is missing or of an unreadable type drops
// the build and the revision, and with no OS to ask the build text becomes empty.
struct GroupCase {
    const char* label;
    const char* build_values;
    long long build;
    const char* os_build;
};

class RegFileGroupRead : public ::testing::TestWithParam<GroupCase> {};

TEST_P(RegFileGroupRead, IsAllOrNothing) {
    const GroupCase& c = GetParam();
    const InstallationInfo info = detect(system_of(windows10_pro(c.build_values)));
    EXPECT_EQ(info.build, c.build);
    EXPECT_EQ(info.os_build, c.os_build);
    EXPECT_EQ(info.display_version, "22H2");
    if (c.build == 0) {
        EXPECT_EQ(info.family, "Windows");
        EXPECT_EQ(info.product_name, "Windows 10 Pro");  // the raw name, for family "Windows"
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegFileGroupRead,
    ::testing::Values(GroupCase{"AllPresent",
                                "\"CurrentBuildNumber\"=\"19045\"\n\"UBR\"=dword:0\n"
                                "\"CurrentVersion\"=\"6.3\"\n",
                                19045, "19045.0"},
                      GroupCase{"QwordRevision",
                                "\"CurrentBuildNumber\"=\"22631\"\n"
                                "\"UBR\"=hex(b):28,0f,00,00,00,00,00,00\n"
                                "\"CurrentVersion\"=\"6.3\"\n",
                                22631, "22631.3880"},
                      GroupCase{"DwordWrittenAsHex4",
                                "\"CurrentBuildNumber\"=\"19045\"\n"
                                "\"UBR\"=hex(4):dd,10,00,00\n\"CURRENTVERSION\"=\"6.3\"\n",
                                19045, "19045.4317"},
                      GroupCase{"RevisionMissing",
                                "\"CurrentBuildNumber\"=\"19045\"\n\"CurrentVersion\"=\"6.3\"\n", 0,
                                ""},
                      GroupCase{"CurrentVersionMissing",
                                "\"CurrentBuildNumber\"=\"19045\"\n\"UBR\"=dword:1\n", 0, ""},
                      GroupCase{"RevisionDeletedAgain",
                                "\"CurrentBuildNumber\"=\"19045\"\n\"UBR\"=dword:1\n"
                                "\"CurrentVersion\"=\"6.3\"\n\"UBR\"=-\n",
                                0, ""},
                      GroupCase{"RevisionAsBinary",
                                "\"CurrentBuildNumber\"=\"19045\"\n\"UBR\"=hex:dd,10,00,00\n"
                                "\"CurrentVersion\"=\"6.3\"\n",
                                0, ""},
                      GroupCase{"DwordOfWrongSize",
                                "\"CurrentBuildNumber\"=\"19045\"\n\"UBR\"=hex(4):dd,10\n"
                                "\"CurrentVersion\"=\"6.3\"\n",
                                0, ""},
                      GroupCase{"BuildAsMultiString",
                                "\"CurrentBuildNumber\"=hex(7):31,00,00,00,00,00\n"
                                "\"UBR\"=dword:1\n\"CurrentVersion\"=\"6.3\"\n",
                                0, ""}),
    [](const auto& info) { return std::string(info.param.label); });

struct ArchitectureCase {
    const char* label;
    const char* environment;
    const char* architecture;
};

class RegFileArchitecture : public ::testing::TestWithParam<ArchitectureCase> {};

TEST_P(RegFileArchitecture, ComesFromTheEnvironmentKeyWhenTheFileHasIt) {
    const ArchitectureCase& c = GetParam();
    const RegFileSystem system = system_of(std::string(kCurrentVersion) + c.environment);
    EXPECT_EQ(system.machine_architecture(), c.architecture);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegFileArchitecture,
    ::testing::Values(
        ArchitectureCase{"NoKey", "", ""},
        ArchitectureCase{"KeyWithoutValue",
                         "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session "
                         "Manager\\Environment]\n\"OS\"=\"Windows_NT\"\n",
                         ""},
        ArchitectureCase{"Present",
                         "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session "
                         "Manager\\Environment]\n\"PROCESSOR_ARCHITECTURE\"=\"AMD64\"\n",
                         "AMD64"},
        ArchitectureCase{"AnyLetterCase",
                         "[HKLM\\system\\currentcontrolset\\control\\session "
                         "manager\\environment]\n\"processor_architecture\"=\"x86\"\n",
                         "x86"},
        ArchitectureCase{"OtherControlSet",
                         "[HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet001\\Control\\Session "
                         "Manager\\Environment]\n\"PROCESSOR_ARCHITECTURE\"=\"AMD64\"\n",
                         ""},
        ArchitectureCase{"ValueInAnotherKey", "\"PROCESSOR_ARCHITECTURE\"=\"AMD64\"\n", ""}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace hmr
