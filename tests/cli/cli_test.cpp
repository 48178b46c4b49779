#include "cli/cli.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "core/build_facts.h"
#include "support/fake_system_queries.h"

namespace hmr {
namespace {

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

CliRun run(const std::vector<std::string>& args,
           const SystemQueries& system = testing::windows10_pro_22h2()) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = run_cli(args, out, err, system);
    return {status, out.str(), err.str()};
}

TEST(Cli, JsonHoldsTheRecordAndTheVerdict) {
    const CliRun r = run({"--json"});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const auto json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["installation"]["product_name"], "Windows 10 Pro");
    EXPECT_EQ(json["installation"]["os_build"], "19045.4317");
    EXPECT_EQ(json["installation"]["build"], 19045);
    EXPECT_EQ(json["assessment"]["headline"], "Upgrade available");
    EXPECT_EQ(json["assessment"]["notes"].size(), 2u);
    EXPECT_EQ(json["assessment"]["edition_options"]["options"][0], "Pro Education*");
    EXPECT_EQ(json["installation"].size(), 11u);
    EXPECT_EQ(json["assessment"].size(), 9u);
}

TEST(Cli, NonAsciiIsWrittenAsItself) {
    auto system = testing::windows10_pro_22h2();
    system.values["CurrentBuildNumber"] = "7601";
    system.values["ProductName"] = "Windows f\xC3\xBCr \xE2\x80\x94";
    const CliRun r = run({"--json"}, system);
    EXPECT_NE(r.out.find("\"product_name\": \"Windows f\xC3\xBCr \xE2\x80\x94\""),
              std::string::npos);
    EXPECT_EQ(r.out.find("\\u"), std::string::npos);
}

TEST(Cli, TextReportShowsWhatTheWindowShows) {
    auto system = testing::windows10_pro_22h2();
    system.values.erase("DisplayVersion");
    system.values["CurrentBuildNumber"] = "19046";
    system.architecture = "ARM64";
    const CliRun r = run({}, system);
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Operating system: Windows 10 Pro\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Version: (not available)\n"), std::string::npos);
    EXPECT_NE(r.out.find("Architecture: ARM64\n"), std::string::npos);
    EXPECT_NE(r.out.find("Not covered by this policy\n"), std::string::npos);
    EXPECT_NE(r.out.find("Target version: \xE2\x80\x94\n"), std::string::npos);
    EXPECT_EQ(r.out.find("Edition Upgrade Options"), std::string::npos);
}

TEST(Cli, TextReportListsNotesAndOptions) {
    const CliRun r = run({});
    EXPECT_NE(r.out.find("Architecture: AMD64 (x64)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\xE2\x80\xA2 Recommended regular upgrade path for enterprise users.\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("Edition Upgrade Options (3 options)\n"), std::string::npos);
}

TEST(Cli, VersionAndHelp) {
    EXPECT_EQ(run({"--version"}).out, "Ternwick Harrowmere v" HMR_VERSION_TEXT "\n");
    const CliRun help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: harrowmere-cli"), std::string::npos);
}

TEST(Cli, UnknownOptionIsAUsageError) {
    const CliRun r = run({"--json", "--frobnicate"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
              "harrowmere-cli: unknown option '--frobnicate'");
    EXPECT_NE(r.err.find("Usage:"), std::string::npos);
}

}  // namespace
}  // namespace hmr
