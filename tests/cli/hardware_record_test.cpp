/*
 * Checks that the CSV and NDJSON record writers add a hardware appraisal without disturbing the
 * plain output. Each test builds an input record, passes it with a HardwareReadiness pointer to a
 * with-hardware writer, and takes the plain writer's result as the baseline. Failed inputs go in
 * with a null pointer.
 */
#include "cli/hardware_record.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

#include "cli/record_formats.h"
#include "report/record_json.h"
#include "support/fake_system_queries.h"

namespace hmr {
namespace {

InputRecord pro_22h2() {
    return assess_input("exports/pc42.reg", "PC42", testing::windows10_pro_22h2());
}

TEST(HardwareColumns, NameTheAppraisalAsTheJsonDoes) {
    const InputRecord record = pro_22h2();
    const std::vector<std::pair<WindowsResult, const char*>> cases{
        {WindowsResult::ready, "ready"},
        {WindowsResult::attention, "attention"},
        {WindowsResult::not_ready, "not_ready"},
        {WindowsResult::unknown, "unknown"}};
    for (const auto& [result, name] : cases) {
        HardwareReadiness hardware;
        hardware.windows_assessment =
            WindowsAssessment{.release = "24H2", .result = result, .reasons = {"Tpm", "CpuFms"}};
        // Starting from the plain row proves that the existing columns keep their values and
        // places, with the new ones strictly after them. The two reasons share one field, joined
        // by a space.
        std::vector<std::string> expected = csv_fields(record);
        expected.insert(expected.end(), {name, "Tpm CpuFms"});
        EXPECT_EQ(csv_fields_with_hardware(record, &hardware), expected) << name;
    }
    EXPECT_EQ(csv_header_with_hardware().size(), csv_header().size() + 2);
    EXPECT_EQ(csv_header_with_hardware().back(), "hardware_reasons");
}

TEST(HardwareColumns, EmptyWithoutAnAppraisalOrForAnError) {
    const HardwareReadiness none;
    EXPECT_EQ(csv_fields_with_hardware(pro_22h2(), &none).back(), "");
    const InputRecord broken = failed_input("bad.reg", "bad.reg: the file is empty");
    const std::vector<std::string> row = csv_fields_with_hardware(broken, nullptr);
    // Stops the test here on a size mismatch, because the fixed indexes below could read past the
    // end. They assume 14 plain columns: 13 is the error, 14 and 15 the hardware pair, so another
    // plain column shifts them.
    ASSERT_EQ(row.size(), csv_header_with_hardware().size());
    EXPECT_EQ(row[13], "bad.reg: the file is empty");
    EXPECT_EQ(row[14], "");
    EXPECT_EQ(row[15], "");
}

TEST(NdjsonWithHardware, PutsItAfterTheAssessment) {
    HardwareReadiness hardware;
    hardware.overrides = {"HwReqChkVars"};
    const InputRecord record = pro_22h2();
    const std::string line = ndjson_line_with_hardware(record, &hardware);
    // The first newline must also be the last character, which keeps one record to one line.
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    // ordered_json keeps the members in text order; plain json would sort the keys and hide a
    // misplaced one.
    const auto json = nlohmann::ordered_json::parse(line);
    std::vector<std::string> keys;
    for (const auto& item : json.items()) {
        keys.push_back(item.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"source", "installation", "assessment", "hardware",
                                              "error"}));
    EXPECT_EQ(json["hardware"], to_json(hardware));
    EXPECT_EQ(json["assessment"], to_json(record.assessment));

    // An input that could not be assessed keeps its two members.
    const InputRecord broken = failed_input("bad.reg", "bad.reg: the file is empty");
    EXPECT_EQ(ndjson_line_with_hardware(broken, nullptr), ndjson_line(broken));
}

}  // namespace
}  // namespace hmr
