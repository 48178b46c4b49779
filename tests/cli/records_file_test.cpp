// The records that PCs wrote read back with --records: every form made from them as from the
// exports, mixed with exports, bad lines refused line by line, and files that are no records.
#include "cli/records_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "report/record_reader.h"
#include "support/fake_system_queries.h"
#include "support/temp_dir.h"
#include "support/test_clock.h"

namespace hmr {
namespace {

using testing::kTestNow;
using testing::TempDir;

struct RecordsRun {
    int status;
    std::string out;
    std::string err;
};

RecordsRun run_at(std::int64_t now, const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status =
        run_cli(args, out, err, testing::windows10_pro_22h2(), testing::fixed_clock(now));
    return {status, out.str(), err.str()};
}

std::vector<std::uint8_t> bytes_of(const std::string& text) {
    return {text.begin(), text.end()};
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Each CSV row without its last two cells, the record's time and age.
std::string without_age_columns(const std::string& csv) {
    std::string out;
    for (std::string line : lines_of(csv)) {
        for (int cell = 0; cell < 2; ++cell) {
            line.erase(line.rfind(",\""));
        }
        out += line + "\n";
    }
    return out;
}

class RecordsInput : public ::testing::Test {
protected:
    RecordsInput() {
        const RecordsRun made =
            run_at(kTestNow, {"--registry", HMR_EXAMPLES_DIR, "--format", "ndjson"});
        EXPECT_EQ(made.status, 0) << made.err;
        records_ = made.out;
        path_ = dir_.write("fleet.ndjson", bytes_of(records_));
    }

    TempDir dir_;
    std::string records_;
    std::string path_;
};

TEST_F(RecordsInput, EveryFormFromTheRecordsAsFromTheExports) {
    const RecordsRun again =
        run_at(kTestNow + 3 * 86400, {"--records", path_, "--format", "ndjson"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, records_);

    const std::int64_t later = kTestNow + 3 * 86400;
    const RecordsRun csv_records = run_at(later, {"--records", path_, "--format", "csv"});
    const RecordsRun csv_exports =
        run_at(later, {"--registry", HMR_EXAMPLES_DIR, "--format", "csv"});
    EXPECT_EQ(without_age_columns(csv_records.out), without_age_columns(csv_exports.out));
    EXPECT_NE(csv_records.out.find("\"2026-12-14T00:00:00Z\",\"3\"\r\n"), std::string::npos);

    const RecordsRun page_records = run_at(later, {"--records", path_, "--format", "html"});
    std::string page_exports =
        run_at(later, {"--registry", HMR_EXAMPLES_DIR, "--format", "html"}).out;
    for (std::size_t at = page_exports.find(">today\n"); at != std::string::npos;
         at = page_exports.find(">today\n", at)) {
        page_exports.replace(at, 7, ">3 days\n");
    }
    EXPECT_EQ(page_records.out, page_exports);

    // A folder of them: its *.ndjson and *.json files in name order, in any letter case.
    std::filesystem::create_directories(dir_.file("more"));
    dir_.write("more/a.NDJSON", bytes_of(records_));
    dir_.write("more/b.json", bytes_of(records_));
    dir_.write("more/notes.txt", bytes_of("not records"));
    const RecordsRun twice =
        run_at(later, {"--records", TempDir::utf8(dir_.file("more")), "--format", "ndjson"});
    EXPECT_EQ(twice.out, records_ + records_);
}

TEST_F(RecordsInput, MixedWithExportsInTheOrderGiven) {
    const RecordsRun mixed =
        run_at(kTestNow, {"--registry", HMR_EXAMPLES_DIR "/windows11-pro-24h2.reg", "--records",
                          path_, "--format", "ndjson"});
    ASSERT_EQ(mixed.status, 0) << mixed.err;
    const std::vector<std::string> lines = lines_of(mixed.out);
    ASSERT_EQ(lines.size(), lines_of(records_).size() + 1);
    EXPECT_NE(lines.front().find("windows11-pro-24h2.reg"), std::string::npos);
    EXPECT_EQ(mixed.out.substr(lines.front().size() + 1), records_);

    // Read by a pool of workers: small files of records by the workers, a large one in its turn
    // where the records are written; the same output for any number of them.
    std::filesystem::create_directories(dir_.file("share"));
    std::string expected;
    char name = 'a';
    for (const std::string& line : lines_of(records_)) {
        dir_.write("share/" + std::string(1, name++) + ".ndjson", bytes_of(line + "\n"));
        expected += line + "\n";
    }
    std::string large;
    while (large.size() <= 1024 * 1024) {
        large += records_;
    }
    const std::string large_path = dir_.write("large.ndjson", bytes_of(large));
    const std::vector<std::string> args{"--records", TempDir::utf8(dir_.file("share")),
                                        "--records", large_path,
                                        "--records", TempDir::utf8(dir_.file("share"))};
    const std::string one_job = [&] {
        std::vector<std::string> with_jobs = args;
        with_jobs.insert(with_jobs.end(), {"--jobs", "1", "--format", "ndjson"});
        return run_at(kTestNow, with_jobs).out;
    }();
    std::vector<std::string> many = args;
    many.insert(many.end(), {"--jobs", "8", "--format", "ndjson"});
    EXPECT_EQ(one_job, expected + large + expected);
    EXPECT_EQ(run_at(kTestNow, many).out, one_job);
}

// Bad lines are error rows naming the file and line; the good ones around them are read, and
// the run ends with status 3 as for an export that cannot be read.
TEST_F(RecordsInput, BadLinesAreErrorRowsNamingTheLine) {
    const std::string first = lines_of(records_).front();
    const std::string text = "\xEF\xBB\xBF" + first + "\r\n\r\nnot a record\n" +
                             std::string(5 * 1024 * 1024, '[') + "\n{\"schema\":99}\n" + first;
    const std::string path = dir_.write("bad.ndjson", bytes_of(text));
    const RecordsRun r = run_at(kTestNow, {"--records", path, "--format", "ndjson"});
    EXPECT_EQ(r.status, 3);
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0] + "\n", lines_of(records_).front() + "\n");
    EXPECT_NE(lines[1].find(": line 3: not a JSON record"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(": line 4: the line is longer than 4194304 bytes"), std::string::npos);
    EXPECT_NE(lines[3].find(": line 5: a record of schema 99, newer than this program reads"),
              std::string::npos);
    EXPECT_EQ(lines[4], lines[0]);
    // The file as JSON writes its name (Windows' backslashes escaped).
    EXPECT_NE(lines[1].find("\"source\":" + nlohmann::json(path).dump()), std::string::npos)
        << lines[1];
}

// A whole fleet's file, its lines shared among the workers in blocks cut at line ends: every
// record in the file's order, every bad line an error row with its own line number, whatever
// the number of workers and wherever the blocks end.
TEST_F(RecordsInput, AFleetsFileReadByManyWorkersKeepsItsOrderAndLineNumbers) {
    const std::vector<std::string> records = lines_of(records_);
    std::string text = "\xEF\xBB\xBF";
    std::vector<std::size_t> bad_lines;
    std::size_t line = 0;
    const auto add = [&](const std::string& content, bool bad) {
        text += content;
        ++line;
        if (bad) {
            bad_lines.push_back(line);
        }
    };
    while (text.size() < 3 * 1024 * 1024) {
        const std::string& record = records[line % records.size()];
        if (line % 997 == 5) {
            add("{\"schema\":1}\n", true);
        } else if (line % 1009 == 7) {
            add("\r\n", false);
        } else if (line >= 100 && line < 700) {
            // Many short lines together: more than the workers are given at once.
            add("x\n", true);
        } else if (line == 700) {
            // Longer than any record: only its end is looked for.
            add(std::string(kMaxRecordLineBytes + 2, ' ') + "\n", true);
        } else {
            add(record + (line % 2 == 0 ? "\r\n" : "\n"), false);
        }
    }
    add("not a record", true);
    const std::string path = dir_.write("whole-fleet.ndjson", bytes_of(text));

    const RecordsRun one =
        run_at(kTestNow, {"--records", path, "--jobs", "1", "--format", "ndjson"});
    const RecordsRun many =
        run_at(kTestNow, {"--records", path, "--jobs", "8", "--format", "ndjson"});
    EXPECT_EQ(one.status, 3);
    EXPECT_EQ(many.status, 3);
    EXPECT_EQ(many.out, one.out);
    std::vector<std::size_t> error_lines;
    std::size_t read = 0;
    for (const std::string& out : lines_of(many.out)) {
        const std::size_t at = out.find("whole-fleet.ndjson: line ");
        if (at == std::string::npos) {
            ++read;
            continue;
        }
        error_lines.push_back(std::stoul(out.substr(at + 25)));
    }
    EXPECT_EQ(error_lines, bad_lines);
    EXPECT_NE(many.out.find(": line 701: the line is longer than 4194304 bytes"),
              std::string::npos);
    // Every good line is read, its record as written.
    EXPECT_EQ(read + bad_lines.size() + line / 1009 + (line % 1009 > 7 ? 1 : 0), line);
    EXPECT_EQ(lines_of(many.out).front(), records[0]);
}

TEST_F(RecordsInput, WhatHoldsNoRecordsSaysSo) {
    struct Case {
        std::string path;
        std::string error;
    };
    std::filesystem::create_directories(dir_.file("empty"));
    const std::vector<Case> cases{
        {dir_.write("empty.ndjson", {}), "empty.ndjson: the file holds no record"},
        {dir_.write("blank.json", bytes_of("\n  \r\n")), "blank.json: the file holds no record"},
        {TempDir::utf8(dir_.file("empty")), "empty: the folder holds no .ndjson or .json file"},
        {TempDir::utf8(dir_.file("missing.ndjson")), "missing.ndjson: cannot open the file"},
    };
    for (const Case& c : cases) {
        const RecordsRun r = run_at(kTestNow, {"--records", c.path, "--format", "csv"});
        EXPECT_EQ(r.status, 3) << c.path;
        EXPECT_NE(r.out.find(c.error), std::string::npos) << r.out;
    }
    EXPECT_EQ(run_at(kTestNow, {"--records=", "--format", "csv"}).status, 2);
    EXPECT_EQ(run_at(kTestNow, {"--records", path_, "--json"}).status, 2);
}

}  // namespace
}  // namespace hmr
