#include "report/record_json.h"

#include <gtest/gtest.h>

namespace hmr {
namespace {

TEST(RecordJson, InstallationHasElevenFieldsInOrder) {
    InstallationInfo info;
    info.is_windows = true;
    info.family = "Windows 10";
    info.build = 19045;
    const auto json = to_json(info);
    std::vector<std::string> keys;
    for (const auto& item : json.items()) {
        keys.push_back(item.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"is_windows", "family", "edition", "edition_id",
                                              "product_name", "raw_product_name", "display_version",
                                              "build", "os_build", "is_ltsc", "architecture"}));
    EXPECT_EQ(json["build"], 19045);
    EXPECT_EQ(json["is_windows"], true);
}

TEST(RecordJson, AbsentEditionOptionsAreNull) {
    UpgradeResult result;
    EXPECT_TRUE(to_json(result)["edition_options"].is_null());
    result.edition_options = EditionOptions{{"Pro*"}, "n"};
    EXPECT_EQ(to_json(result)["edition_options"],
              nlohmann::ordered_json({{"options", {"Pro*"}}, {"note", "n"}}));
}

TEST(WriteJson, OneMemberPerLineWithTheChosenLineEnding) {
    nlohmann::ordered_json json;
    json["ok"] = true;
    json["text"] = "a\nb \xE2\x80\x94 \"q\"";
    EXPECT_EQ(write_json(json, "\n"),
              "{\n  \"ok\": true,\n  \"text\": \"a\\nb \xE2\x80\x94 \\\"q\\\"\"\n}");
    EXPECT_EQ(write_json(json, "\r\n"),
              "{\r\n  \"ok\": true,\r\n  \"text\": \"a\\nb \xE2\x80\x94 \\\"q\\\"\"\r\n}");
}

TEST(WriteJson, InvalidUtf8IsReplacedNotThrown) {
    nlohmann::ordered_json json;
    json["bad"] = std::string(
        "a\xFF"
        "b");
    EXPECT_EQ(write_json(json, "\n"),
              "{\n  \"bad\": \"a\xEF\xBF\xBD"
              "b\"\n}");
}

}  // namespace
}  // namespace hmr
