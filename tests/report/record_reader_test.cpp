#include "report/record_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "core/own_hardware_checks.h"
#include "core/protection.h"
#include "core/secure_boot_certificates.h"
#include "core/windows_appraisal.h"
#include "regfile/reg_file_error.h"
#include "regfile/reg_file_system.h"
#include "report/html_fleet_page.h"
#include "report/json_line_parser.h"
#include "report/json_tape.h"
#include "report/record_formats.h"
#include "support/fake_hardware_queries.h"
#include "support/fake_system_queries.h"
#include "support/test_clock.h"

namespace hmr {
namespace {

using testing::FakeHardwareQueries;
using testing::FakeSystemQueries;
using testing::kTestNow;

// A PC whose processor key, appraisal and override markers give every kind of fact a value.
FakeSystemQueries appraised_pc(const std::string& upgrade_experience, const std::string& reasons) {
    FakeSystemQueries system = testing::windows10_pro_22h2();
    system.keys[kCentralProcessorKey] = {
        {"ProcessorNameString", "  Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz"},
        {"Identifier", "Intel64 Family 6 Model 158 Stepping 10"},
        {"VendorIdentifier", "GenuineIntel"},
        {"~MHz", "3192"}};
    system.keys[std::string(kUpgradeIndicatorsKey) + "\\GE24H2"] = {
        {"UpgEx", upgrade_experience}, {"RedReason", reasons}, {"Timestamp", "1796000000"}};
    system.keys[kLabConfigKey] = {{"BypassTPMCheck", "1"}};
    system.keys[kSecureBootStateKey] = {{"UEFISecureBootEnabled", "1"}};
    return system;
}

// Every record the property holds for: the examples, the fuzzers' seed exports (hostile ones
// among them), and PCs made here with every kind of fact, hostile text and failure.
std::vector<PcRecord> every_record() {
    std::vector<PcRecord> records;
    for (const char* folder : {HMR_EXAMPLES_DIR, HMR_FUZZ_CORPUS_DIR "/reg_file"}) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            const std::string source = file.string();
            try {
                const RegFileSystem system = load_reg_file(source);
                const std::string name =
                    system
                        .read_registry_value(
                            R"(SYSTEM\CurrentControlSet\Control\ComputerName\ComputerName)",
                            "ComputerName")
                        .value_or("");
                records.push_back(assess_exported_pc(source, name, system, kTestNow));
            } catch (const RegFileError& error) {
                records.push_back(failed_pc(source, error.what()));
            }
        }
    }

    FakeHardwareQueries hardware;
    records.push_back(
        assess_pc("PC1", "PC1", appraised_pc("Red", "Tpm CpuFms"), hardware, kTestNow));
    records.push_back(assess_pc("PC2", "PC2", appraised_pc("Green", "None"), hardware, kTestNow));
    // Legacy BIOS on an MBR disk: the remedy goes by the disk's layout.
    FakeHardwareQueries bios;
    bios.firmware_type = FirmwareType::bios;
    bios.tpm_fact = {TpmPresence::version_1_2, 0};
    bios.disk_layout =
        DiskLayout{PartitionStyle::mbr, 256060514304, 512, {{1048576, 524288000, 7, true}}};
    bios.instruction_support.reset();
    bios.memory_bytes.reset();
    bios.storage = SystemStorage{32000000000, false};
    records.push_back(assess_pc("PC3", "pc3", testing::windows10_pro_22h2(), bios, kTestNow));
    FakeHardwareQueries odd;
    odd.tpm_fact = {TpmPresence::unknown, 0x80284001};
    odd.firmware_type = FirmwareType::unknown;
    odd.cores = 0;
    odd.processors = 0;
    odd.arm_atomics = false;
    odd.storage.reset();
    FakeSystemQueries arm = testing::windows10_pro_22h2();
    arm.architecture = "ARM64";
    arm.keys[kCentralProcessorKey] = {
        {"Identifier", "ARMv8 (64-bit) Family 8 Model D4B Revision 0"},
        {"VendorIdentifier", "Qualcomm Technologies Inc"},
        {"~MHz", "99999999"}};
    records.push_back(assess_pc("PC4", "", arm, odd, kTestNow));

    // Hostile text: controls, bidi, invalid UTF-8, NULs and values far past their bounds.
    FakeSystemQueries hostile = testing::windows10_pro_22h2();
    hostile.values["ProductName"] = std::string(100000, '\x1B');
    // (Valid UTF-8: a registry's text decodes to it; JSON would replace a byte that is not.)
    std::string c1_controls;
    for (int i = 0; i < 5000; ++i) {
        c1_controls += "\xC2\x9B";
    }
    hostile.values["DisplayVersion"] = "\xC3\x89" + c1_controls;
    hostile.values["EditionID"] = std::string("Pro\0fessional\xE2\x80\xAE", 17);
    hostile.values["UBR"] = "12abc";
    records.push_back(
        assess_exported_pc("pc\x1b\xff\\x41.reg", "\xE2\x80\xAEPC\"<b>", hostile, kTestNow));
    records.push_back(failed_pc("pc\\x1b.reg\n", "pc\\x5cx1b.reg: line 7: missing closing quote"));

    // Every Secure Boot certificate state from its servicing values, and every ESU state from
    // the licence service's answer, on PCs that ask themselves.
    struct Servicing {
        const char* secure_boot_enabled;
        const char* status;
        const char* error;
        const char* available_updates;
    };
    for (const Servicing& servicing : std::vector<Servicing>{
             {"1", "Updated", nullptr, nullptr},
             {"1", "InProgress", nullptr, "256"},
             {"1", "InProgress", "0", "16388"},
             {"1", "NotStarted", nullptr, nullptr},
             {"1", "InProgress", "2147942405", nullptr},
             {"0", nullptr, nullptr, nullptr},
             {"1", "Made up\x1b", nullptr, nullptr},
             {nullptr, nullptr, nullptr, nullptr},
         }) {
        FakeSystemQueries system = testing::windows10_pro_22h2();
        if (servicing.secure_boot_enabled) {
            system.keys[kSecureBootStateKey]["UEFISecureBootEnabled"] =
                servicing.secure_boot_enabled;
        }
        const auto put = [&system](const char* name, const char* value) {
            if (value) {
                system.keys[kSecureBootServicingKey][name] = value;
            }
        };
        put("UEFICA2023Status", servicing.status);
        put("UEFICA2023Error", servicing.error);
        put("AvailableUpdates", servicing.available_updates);
        records.push_back(assess_pc("PC5", "PC5", system, hardware, kTestNow));
    }
    const std::string year_1(kEsuYears[0].activation_id);
    const std::string year_2(kEsuYears[1].activation_id);
    for (const LicenceReading& licences : std::vector<LicenceReading>{
             {LicenceReading::Outcome::answered, {{year_1, 1}, {year_2, 1}}, {}, 0},
             {LicenceReading::Outcome::answered, {{year_1, 1}, {year_2, 0}}, {}, 0},
             {LicenceReading::Outcome::answered, {}, {}, 0},
             {LicenceReading::Outcome::failed, {}, "ConnectServer", 0x80041003},
         }) {
        FakeHardwareQueries licensed;
        licensed.licences = licences;
        records.push_back(
            assess_pc("PC6", "PC6", testing::windows10_pro_22h2(), licensed, kTestNow));
    }
    FakeSystemQueries windows11 = testing::windows10_pro_22h2();
    windows11.values["CurrentBuildNumber"] = "26100";
    windows11.values["ProductName"] = "Windows 10 Pro";
    windows11.values["DisplayVersion"] = "24H2";
    records.push_back(assess_pc("PC7", "PC7", windows11, bios, kTestNow));
    return records;
}

TEST(ReadRecordLine, EveryRecordReadsBackAsItWasWritten) {
    const std::vector<PcRecord> records = every_record();
    ASSERT_GT(records.size(), 30u);
    // Every protection state is among them.
    for (const CertificateState state : kCertificateStates) {
        EXPECT_TRUE(std::any_of(records.begin(), records.end(), [state](const PcRecord& r) {
            return r.assessed() && r.protection.secure_boot_certificates.state == state;
        })) << certificate_state_name(state);
    }
    for (const EsuState state : kEsuStates) {
        EXPECT_TRUE(std::any_of(records.begin(), records.end(), [state](const PcRecord& r) {
            return r.assessed() && r.protection.esu.state == state;
        })) << esu_state_name(state);
    }
    std::ostringstream from_records;
    std::ostringstream from_made;
    HtmlFleetPage made_page(kTestNow);
    HtmlFleetPage read_page(kTestNow);
    for (const PcRecord& record : records) {
        const std::string line = ndjson_line(record);
        // Every line this program writes is read by the quick parser, never left to the slow.
        JsonTape tape;
        EXPECT_TRUE(
            parse_json_line_quickly(std::string_view(line).substr(0, line.size() - 1), tape))
            << line;
        const RecordReading reading =
            read_record_line(std::string_view(line).substr(0, line.size() - 1), kTestNow);
        ASSERT_EQ(reading.problem, "") << line;
        const PcRecord& read = reading.record;
        EXPECT_EQ(ndjson_line(read), line);
        EXPECT_EQ(read.source, record.source);
        EXPECT_EQ(read.error, record.error);
        EXPECT_EQ(read.installation, record.installation) << line;
        EXPECT_EQ(read.assessment, record.assessment) << line;
        EXPECT_EQ(read.hardware, record.hardware) << line;
        EXPECT_EQ(read.protection, record.protection) << line;
        EXPECT_EQ(csv_fields(read, kTestNow + 86400), csv_fields(record, kTestNow + 86400));
        made_page.add(record);
        read_page.add(read);
    }
    made_page.write(from_made, "2026-12-14 00:00 UTC");
    read_page.write(from_records, "2026-12-14 00:00 UTC");
    EXPECT_EQ(from_records.str(), from_made.str());
}

// A newer program's rules over an old record's facts: whatever verdicts the line holds, those
// of today's rules are what it reads back with.
TEST(ReadRecordLine, VerdictsAreMadeAgainFromTheFacts) {
    const PcRecord record =
        assess_pc("PC1", "PC1", appraised_pc("", ""), FakeHardwareQueries{}, kTestNow);
    ASSERT_EQ(record.hardware.verdict, HardwareVerdict::ready);
    auto json = nlohmann::ordered_json::parse(ndjson_line(record));
    json["assessment"]["status"] = "not_supported";
    json["assessment"]["headline"] = "Made up";
    json["hardware"]["verdict"] = "blocked";
    json["hardware"]["checks"][0]["status"] = "fail";
    json["hardware"]["checks"][0]["value"] = "Made up";
    json["hardware"]["checks"][2]["facts"]["model_fit"] = "unsupported";
    json["ubr"] = 1;
    RecordReading reading = read_record_line(json.dump(), kTestNow);
    ASSERT_EQ(reading.problem, "");
    EXPECT_EQ(ndjson_line(reading.record), ndjson_line(record));

    // A fact changed: the verdict follows it. 2 GB of memory blocks the PC, for a part.
    json["hardware"]["checks"][6]["facts"]["bytes"] = std::uint64_t{2} << 30;
    reading = read_record_line(json.dump(), kTestNow);
    ASSERT_EQ(reading.problem, "");
    EXPECT_EQ(reading.record.hardware.verdict, HardwareVerdict::blocked);
    EXPECT_EQ(reading.record.hardware.blocked_by, std::vector<Blocker>{CheckId::memory});
    EXPECT_EQ(reading.record.hardware.fix, HardwareFix::part);
    // The graphics adapter's driver too old for WDDM 2.0: the check fails, as advice only.
    ASSERT_EQ(json["hardware"]["checks"][8]["id"], "graphics");
    json["hardware"]["checks"][8]["facts"]["adapter"]["driver_model"] = 1300;
    reading = read_record_line(json.dump(), kTestNow);
    ASSERT_EQ(reading.problem, "");
    EXPECT_EQ(reading.record.hardware.checks[8].status, CheckStatus::fail);
    EXPECT_EQ(reading.record.hardware.blocked_by, std::vector<Blocker>{CheckId::memory});

    // Windows' appraisal ages with the clock of the run that reads it.
    const PcRecord appraised =
        assess_exported_pc("pc.reg", "PC", appraised_pc("Red", "Tpm"), kTestNow);
    ASSERT_TRUE(appraised.hardware.windows_assessment);
    ASSERT_FALSE(appraised.hardware.windows_assessment->stale);
    const RecordReading later = read_record_line(
        nlohmann::ordered_json::parse(ndjson_line(appraised)).dump(), kTestNow + 40 * 86400);
    ASSERT_EQ(later.problem, "");
    EXPECT_TRUE(later.record.hardware.windows_assessment->stale);
    EXPECT_EQ(later.record.assessed_at, kTestNow);
}

// The protection states are decided again from their facts with the clock of the run that
// reads them: a PC licensed for ESU year 2 only is covered when its record is made and lapsed
// once year 2 has ended; the states written in the line count for nothing.
TEST(ReadRecordLine, ProtectionIsDecidedAgainAtTheRunsClock) {
    FakeHardwareQueries licensed;
    licensed.licences = {
        LicenceReading::Outcome::answered, {{std::string(kEsuYears[1].activation_id), 1}}, {}, 0};
    FakeSystemQueries system = testing::windows10_pro_22h2();
    system.keys[kSecureBootStateKey]["UEFISecureBootEnabled"] = "1";
    system.keys[kSecureBootServicingKey]["UEFICA2023Status"] = "NotStarted";
    const PcRecord record = assess_pc("PC1", "PC1", system, licensed, kTestNow);
    ASSERT_EQ(record.protection.esu.state, EsuState::covered);
    ASSERT_EQ(record.protection.secure_boot_certificates.state, CertificateState::not_started);
    auto json = nlohmann::ordered_json::parse(ndjson_line(record));
    json["protection"]["esu"]["state"] = "not_enrolled";
    json["protection"]["secure_boot_certificates"]["state"] = "updated";
    json["protection"]["secure_boot_certificates"]["how"] = "Made up";
    RecordReading reading = read_record_line(json.dump(), kTestNow);
    ASSERT_EQ(reading.problem, "");
    EXPECT_EQ(ndjson_line(reading.record), ndjson_line(record));

    const std::int64_t after_year_2 = kTestNow + 365 * 86400;
    reading = read_record_line(json.dump(), after_year_2);
    ASSERT_EQ(reading.problem, "");
    const EsuStatus& esu = reading.record.protection.esu;
    EXPECT_EQ(esu.state, EsuState::lapsed);
    EXPECT_EQ(esu.year, 2);
    EXPECT_EQ(esu.until, "2027-10-12");
    EXPECT_EQ(esu, decide_esu_from_licences(record.installation, licensed.licences, after_year_2));

    // A fact changed: the state follows it.
    json["protection"]["secure_boot_certificates"]["facts"]["status"] = "Updated";
    reading = read_record_line(json.dump(), kTestNow);
    ASSERT_EQ(reading.problem, "");
    EXPECT_EQ(reading.record.protection.secure_boot_certificates.state, CertificateState::updated);

    // From an export, ESU is decided again from the installed revision.
    const PcRecord exported = assess_exported_pc("pc.reg", "PC", system, kTestNow);
    ASSERT_EQ(exported.protection.esu.read_from, EsuReadFrom::installed_updates);
    reading = read_record_line(ndjson_line(exported), after_year_2);
    ASSERT_EQ(reading.problem, "");
    EXPECT_EQ(reading.record.protection.esu,
              decide_esu_from_updates(exported.installation, after_year_2));
}

struct BadLine {
    const char* name;
    std::function<void(nlohmann::ordered_json&)> change;
    std::string problem;
};

TEST(ReadRecordLine, RefusesWhatIsNotARecordOfThisForm) {
    const PcRecord good =
        assess_pc("PC1", "PC1", appraised_pc("Red", "Tpm"), FakeHardwareQueries{}, kTestNow);
    using Json = nlohmann::ordered_json;
    const std::vector<BadLine> cases{
        {"NoSchema", [](Json& j) { j.erase("schema"); }, "it has no \"schema\""},
        {"NewerSchema", [](Json& j) { j["schema"] = 2; },
         "a record of schema 2, newer than this program reads (1)"},
        {"SchemaAsText", [](Json& j) { j["schema"] = "1"; }, "\"schema\" is not a whole number"},
        {"UnknownMember", [](Json& j) { j["hardware"]["extra\x1b"] = 1; },
         "\"hardware\" has a member this program does not know: \"extra\\x1b\""},
        {"MissingMember", [](Json& j) { j["installation"].erase("build"); },
         "\"installation\" has no member \"build\""},
        {"BuildAsText", [](Json& j) { j["installation"]["build"] = "19045"; },
         "\"installation.build\" is not a whole number"},
        {"NegativeBuild", [](Json& j) { j["installation"]["build"] = -1; },
         "\"installation.build\" is not a whole number"},
        {"FractionalCores", [](Json& j) { j["hardware"]["checks"][3]["facts"]["cores"] = 2.5; },
         "\"hardware.checks[3].facts.cores\" is not a whole number"},
        {"CoresPastTheirType",
         [](Json& j) { j["hardware"]["checks"][3]["facts"]["cores"] = 1ULL << 40; },
         "\"hardware.checks[3].facts.cores\" is not a whole number from 0 to 4294967295"},
        {"EsuReadFromNothingKnown",
         [](Json& j) { j["protection"]["esu"]["facts"]["read_from"] = "guess"; },
         "\"protection.esu.facts.read_from\" is not a name this program knows"},
        {"ServicingValueAsText",
         [](Json& j) {
             j["protection"]["secure_boot_certificates"]["facts"]["secure_boot_enabled"] = "1";
         },
         "\"protection.secure_boot_certificates.facts.secure_boot_enabled\" is not a whole "
         "number"},
        {"LicenceStatusPastItsType",
         [](Json& j) {
             j["protection"]["esu"]["facts"]["licence_reading"]["products"] = {
                 {{"activation_id", "x"}, {"license_status", 1ULL << 40}}};
         },
         "\"protection.esu.facts.licence_reading.products[0].license_status\" is not a whole "
         "number from 0 to 4294967295"},
        {"ProductsNotAList",
         [](Json& j) { j["protection"]["esu"]["facts"]["licence_reading"]["products"] = "x"; },
         "\"protection.esu.facts.licence_reading.products\" is not a list of at most 4096 items"},
        {"NoProtection", [](Json& j) { j.erase("protection"); },
         "the record has no member \"protection\""},
        {"UnknownName", [](Json& j) { j["hardware"]["own_checks"] = "made!"; },
         "\"hardware.own_checks\" is not a name this program knows"},
        {"ChecksOutOfOrder",
         [](Json& j) { std::swap(j["hardware"]["checks"][0], j["hardware"]["checks"][1]); },
         "\"hardware.checks[1].id\" is not a check, or not in the checks' order"},
        {"SourceNotAsWritten", [](Json& j) { j["source"] = "pc\\x5cq.reg"; },
         "\"source\" is not a file name as this program writes one"},
        {"NoSuchDay", [](Json& j) { j["assessed_at"] = "2027-02-29T00:00:00Z"; },
         "\"assessed_at\" is not a UTC time"},
        {"ProcessorNamePastItsBound",
         [](Json& j) { j["hardware"]["checks"][2]["facts"]["name"] = std::string(1000, 'x'); },
         "\"hardware.checks[2].facts.name\" is longer than 516 bytes"},
        {"HalfTheInstructions",
         [](Json& j) { j["hardware"]["checks"][5]["facts"]["sse42"] = nullptr; },
         "knows one instruction set and not the other"},
        {"AdapterNotListed",
         [](Json& j) { j["hardware"]["checks"][8]["facts"]["adapters_listed"] = false; },
         "\"hardware.checks[8].facts.adapter\" names an adapter that was not listed"},
        {"ErrorWithAName", [](Json& j) { j["error"] = "pc.reg: bad"; },
         "an error record with an empty error, a computer name or an update revision"},
        {"NotAnObject", [](Json& j) { j = Json::array({1}); }, "not a JSON object"},
    };
    for (const BadLine& c : cases) {
        Json json = Json::parse(ndjson_line(good));
        c.change(json);
        const RecordReading reading = read_record_line(json.dump(), kTestNow);
        EXPECT_NE(reading.problem.find(c.problem), std::string::npos)
            << c.name << ": " << reading.problem;
    }

    const std::string line = ndjson_line(good);
    struct RawCase {
        std::string line;
        std::string problem;
    };
    const std::vector<RawCase> raw{
        {"", "not a JSON record: a syntax error"},
        {"{\"schema\":1", "not a JSON record: a syntax error"},
        {"\"\xff\"", "not a JSON record: a syntax error or text that is not UTF-8"},
        {std::string(9, '[') + std::string(9, ']'), "nested deeper than 8"},
        {"{\"schema\":1,\"schema\":1}", "a member is given twice in one object"},
        {line.substr(0, line.size() - 2) + ",\"assessed_at\":\"x\"}",
         "a member is given twice in one object"},
        {"{\"a\":[{\"b\":1,\"b\":2}]}", "a member is given twice in one object"},
        {std::string(kMaxRecordLineBytes + 1, ' '), "the line is longer than 4194304 bytes"},
    };
    for (const RawCase& c : raw) {
        const RecordReading reading = read_record_line(c.line, kTestNow);
        EXPECT_NE(reading.problem.find(c.problem), std::string::npos)
            << c.line.substr(0, 80) << ": " << reading.problem;
    }
}

}  // namespace
}  // namespace hmr
