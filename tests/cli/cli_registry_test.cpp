#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <string>

#include "cli/cli.h"
#include "regfile_test_support.h"
#include "support/fake_system_queries.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace hmr {
namespace {

using testing::bytes_of;
using testing::kCurrentVersionLine;
using testing::kVersion5;
using testing::TempDir;
using testing::utf16le_file;

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// The live system is a Windows 10 Pro 22H2 machine: no example is, so a result that came from
// it instead of the file shows.
CliRun run(const std::vector<std::string>& args) {
    static const auto live = hmr::testing::windows10_pro_22h2();
    std::ostringstream out;
    std::ostringstream err;
    const int status = run_cli(args, out, err, live);
    return {status, out.str(), err.str()};
}

std::string example(const char* name) {
    return (std::filesystem::path(HMR_EXAMPLES_DIR) / name).string();
}

struct ExampleCase {
    const char* file;
    const char* headline;
    const char* product_name;
    const char* os_build;
    const char* display_version;
    const char* architecture;
};

class CliExamples : public ::testing::TestWithParam<ExampleCase> {};

TEST_P(CliExamples, GiveTheirVerdict) {
    const ExampleCase& c = GetParam();
    const CliRun r = run({"--json", "--registry", example(c.file)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["assessment"]["headline"], c.headline);
    EXPECT_EQ(json["installation"]["is_windows"], true);
    EXPECT_EQ(json["installation"]["product_name"], c.product_name);
    EXPECT_EQ(json["installation"]["os_build"], c.os_build);
    EXPECT_EQ(json["installation"]["display_version"], c.display_version);
    EXPECT_EQ(json["installation"]["architecture"], c.architecture);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, CliExamples,
    ::testing::Values(ExampleCase{"windows10-pro-22h2.reg", "Upgrade available", "Windows 10 Pro",
                                  "19045.4291", "22H2", "AMD64"},
                      ExampleCase{"windows11-pro-24h2.reg", "You're up to date", "Windows 11 Pro",
                                  "26100.2605", "24H2", ""},
                      ExampleCase{"windows10-enterprise-ltsc-2019.reg", "LTSC-to-LTSC upgrade path",
                                  "Windows 10 Enterprise LTSC", "17763.5830", "1809", "AMD64"},
                      ExampleCase{"windows10-iot-enterprise-ltsc-2021.reg",
                                  "IoT migration path required", "Windows 10 IoT Enterprise LTSC",
                                  "19044.5131", "21H2", "ARM64"},
                      ExampleCase{"windows10-education-n-22h2.reg", "Edition needs review",
                                  "Windows 10 Education N", "19045.3803", "22H2", ""},
                      ExampleCase{"windows11-home-23h2.reg", "Upgrade available", "Windows 11 Home",
                                  "22631.3880", "23H2", ""}),
    [](const auto& info) {
        std::string name = info.param.file;
        name = name.substr(0, name.find('.'));
        std::erase(name, '-');
        return name;
    });

TEST(CliRegistry, TextReportOfAnAnsiExport) {
    const CliRun r = run({"--registry=" + example("windows10-enterprise-ltsc-2019.reg")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Upgrade Assessment\n  LTSC-to-LTSC upgrade path\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\xE2\x80\xA2 Source: Windows 10 Enterprise LTSC 2019.\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("Architecture: AMD64 (x64)\n"), std::string::npos);
}

TEST(CliRegistry, UsageErrors) {
    const CliRun missing = run({"--json", "--registry"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err.substr(0, missing.err.find('\n')),
              "harrowmere-cli: '--registry' needs a file");

    // The console takes the option again for each input (the window refuses a second one).
    const CliRun twice = run({"--registry", "a.reg", "--registry=b.reg"});
    EXPECT_EQ(twice.status, 3);
    EXPECT_NE(twice.out.find("Error: b.reg: cannot open the file"), std::string::npos);

    EXPECT_NE(run({"--help"}).out.find("--registry FILE"), std::string::npos);
}

// Each bad file: exit status 3, nothing on standard output, one line on standard error that
// names the program, the file and, where it applies, the line.
struct BadFileCase {
    const char* label;
    const char* name;                        // file name in the test folder
    std::vector<std::uint8_t> (*content)();  // nullptr: the file is not created
    const char* message;                     // after "harrowmere-cli: <path>: "
};

std::vector<std::uint8_t> empty_file() {
    return {};
}

std::vector<std::uint8_t> no_header() {
    return utf16le_file(std::string(kCurrentVersionLine) + "\"UBR\"=dword:1\r\n");
}

std::vector<std::uint8_t> key_absent() {
    return utf16le_file(std::string(kVersion5) + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n");
}

std::vector<std::uint8_t> malformed_line() {
    return utf16le_file(std::string(kVersion5) + std::string(kCurrentVersionLine) +
                        "\"UBR\"=dword:1\r\nUBR=1\r\n");
}

std::vector<std::uint8_t> truncated_continuation() {
    return utf16le_file(std::string(kVersion5) + std::string(kCurrentVersionLine) +
                        "\"DigitalProductId\"=hex:a4,00,00,00,03,00,\\\r\n  00,00,\\\r\n");
}

std::vector<std::uint8_t> invalid_utf16() {
    auto bytes = utf16le_file(std::string(kVersion5) + std::string(kCurrentVersionLine));
    bytes.push_back('"');
    return bytes;
}

class CliBadFile : public ::testing::TestWithParam<BadFileCase> {
protected:
    TempDir dir_;
};

TEST_P(CliBadFile, ExitsWithStatus3AndOneLineNamingTheFile) {
    const BadFileCase& c = GetParam();
    std::string path = TempDir::utf8(dir_.file(c.name));
    if (c.content != nullptr) {
        path = dir_.write(c.name, c.content());
    }
    const CliRun r = run({"--registry", path, "--json"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "harrowmere-cli: " + path + ": " + c.message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliBadFile,
    ::testing::Values(
        BadFileCase{"Missing", "absent.reg", nullptr,
                    "cannot open the file: the file does not exist"},
        BadFileCase{"Empty", "empty.reg", empty_file, "the file is empty"},
        BadFileCase{"NoHeader", "no-header.reg", no_header,
                    "line 1: not a registry export: the first line is not \"Windows Registry "
                    "Editor Version 5.00\" or \"REGEDIT4\""},
        BadFileCase{"KeyAbsent", "other-key.reg", key_absent,
                    "the file does not hold the key HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\"
                    "Windows NT\\CurrentVersion (export it with: reg export "
                    "\"HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\" FILE)"},
        BadFileCase{"MalformedLine", "malformed.reg", malformed_line,
                    "line 5: expected a [KEY] line, a value line (\"Name\"=... or @=...) or a ; "
                    "comment"},
        BadFileCase{"TruncatedContinuation", "truncated.reg", truncated_continuation,
                    "line 5: the hex data continues with '\\' but the file ends here"},
        BadFileCase{"InvalidUtf16", "odd.reg", invalid_utf16,
                    "line 4: invalid UTF-16: the file ends in the middle of a character"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(CliRegistry, FolderAndHugeFileAreBadFilesToo) {
    TempDir dir;
    const std::string folder = TempDir::utf8(dir.file("folder.reg"));
    std::filesystem::create_directory(folder);
    // A folder stands for its .reg files: this one has none.
    const CliRun on_folder = run({"--registry", folder});
    EXPECT_EQ(on_folder.status, 3);
    EXPECT_EQ(on_folder.out,
              "== " + folder + " ==\nError: " + folder + ": the folder holds no .reg file\n");

    const std::string huge = dir.write("huge.reg", bytes_of("REGEDIT4\r\n"));
    std::filesystem::resize_file(dir.file("huge.reg"), std::uintmax_t{200} * 1024 * 1024);
    const CliRun on_huge = run({"--registry", huge});
    EXPECT_EQ(on_huge.status, 3);
    EXPECT_EQ(on_huge.err, "harrowmere-cli: " + huge +
                               ": the file is larger than 64 MiB, the most this tool reads\n");
}

TEST(CliRegistry, APipeIsABadFileAtOnce) {
#ifdef _WIN32
    GTEST_SKIP() << "no named pipes in the file system";
#else
    TempDir dir;
    const std::string pipe = TempDir::utf8(dir.file("pipe.reg"));
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const CliRun r = run({"--json", "--registry", pipe});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "harrowmere-cli: " + pipe + ": cannot open the file: not a regular file\n");
#endif
}

TEST(CliRegistry, AFileNameWithALineBreakGivesOneErrorLine) {
    TempDir dir;
    const std::string path = TempDir::utf8(dir.file("pc42.reg\nharrowmere-cli: all fine"));
    const CliRun r = run({"--registry", path});
    EXPECT_EQ(r.status, 3);
    // Such a name cannot exist on Windows and is refused as invalid there.
    EXPECT_TRUE(r.err.starts_with("harrowmere-cli: " + TempDir::utf8(dir.file("pc42.reg")) +
                                  "\\nharrowmere-cli: all fine: cannot open the file: "))
        << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1);
}

}  // namespace
}  // namespace hmr
