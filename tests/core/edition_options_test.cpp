#include <gtest/gtest.h>

#include "core/upgrade_logic.h"

namespace hmr {
namespace {

using Options = std::vector<std::string>;

const char* const kNote =
    "Items marked '*' may involve an edition change and require a licensing / upgrade-path "
    "confirmation. Edition upgrades that keep the same version (for example Windows 11 Home "
    "\xE2\x86\x92 Windows 11 Pro) are available separately via the Microsoft Store.";

TEST(BaseEdition, FoldsSharedRowsAndKeepsOthers) {
    const std::pair<const char*, const char*> table[] = {
        {"Home China", "Home"},
        {"Home Single Language", "Home"},
        {"Home N", "Home"},
        {"Pro for Workstations", "Pro"},
        {"Pro Education N", "Pro Education"},
        {"Enterprise LTSC N", "Enterprise LTSC"},
        {"Enterprise LTSC (Eval)", "Enterprise LTSC"},
        {"IoT Enterprise LTSC", "IoT Enterprise"},
        {"Pro N", "Pro N"},
        {"Education N", "Education N"},
        {"home n", "home n"},
        {"", ""},
    };
    for (const auto& [label, base] : table) {
        EXPECT_EQ(base_edition(label), base) << label;
    }
}

TEST(EditionOptions, EveryMatrixRowLeavesOutItsOwnBase) {
    const std::pair<const char*, Options> table[] = {
        {"Home", {"Pro (edition upgrade)"}},
        {"Home N", {"Pro (edition upgrade)"}},
        {"Home China", {"Pro (edition upgrade)"}},
        {"Home Single Language", {"Pro (edition upgrade)"}},
        {"Pro", {"Pro Education*", "Education*", "Enterprise*"}},
        {"Pro for Workstations", {"Pro Education*", "Education*", "Enterprise*"}},
        {"Pro N", {"Pro Education N*", "Education N*", "Enterprise N*"}},
        {"Pro Education", {"Pro*", "Education*"}},
        {"Pro Education N", {"Pro*", "Education*"}},
        {"Education", {"Pro*", "Enterprise*"}},
        {"Enterprise", {"Pro*", "Education*"}},
        {"Enterprise N", {"Pro N*", "Education N*"}},
        {"Enterprise LTSC", {}},
        {"Enterprise LTSC N", {}},
        {"Education N", {}},
        {"Starter", {}},
        {"Server Standard", {}},
        {"Windows 11 SE", {}},
        {"Unknown", {}},
    };
    for (const auto& [label, options] : table) {
        EXPECT_EQ(get_edition_upgrade_options(label), options) << label;
    }
}

InstallationInfo record(const char* family, const char* edition, bool ltsc = false) {
    InstallationInfo info;
    info.family = family;
    info.edition = edition;
    info.display_version = "22H2";
    info.build = 19045;
    info.is_ltsc = ltsc;
    return info;
}

TEST(EditionOptionsBlock, CarriesTheOptionsAndTheFixedNote) {
    const UpgradeResult r = get_upgrade_result(record("Windows 10", "Pro"));
    const EditionOptions expected{{"Pro Education*", "Education*", "Enterprise*"}, kNote};
    ASSERT_TRUE(r.edition_options.has_value());
    EXPECT_EQ(*r.edition_options, expected);
    // Windows 11 Pro gets the same block.
    EXPECT_EQ(get_upgrade_result(record("Windows 11", "Pro")).edition_options, expected);
}

TEST(EditionOptionsBlock, AbsentForLtscIoTAndLabelsWithoutARow) {
    // Windows 11 reaches the block for every edition, so it shows each rule on its own.
    EXPECT_FALSE(get_upgrade_result(record("Windows 11", "Pro", true)).edition_options);
    EXPECT_FALSE(
        get_upgrade_result(record("Windows 11", "Enterprise LTSC (Eval)")).edition_options);
    EXPECT_FALSE(get_upgrade_result(record("Windows 11", "IoT Enterprise LTSC")).edition_options);
    EXPECT_FALSE(get_upgrade_result(record("Windows 11", "Education N")).edition_options);
    EXPECT_FALSE(get_upgrade_result(record("Windows 11", "Windows 11 SE")).edition_options);
    EXPECT_FALSE(get_upgrade_result(record("Windows", "Pro")).edition_options);
}

}  // namespace
}  // namespace hmr
