// The machine-readable forms of a run's records, each written as soon as its record is made:
// one JSON object per line, one CSV row per input, and the one summary line for management
// agents that keep only the last line of output.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/pc_record.h"
#include "report/fleet_tally.h"
#include "report/latest_records.h"
#include "text/bounded_text.h"

namespace hmr {

// {"source": ..., "computer_name": ..., "ubr": ..., "installation": {...}, "assessment": {...},
// "hardware": {...}, "error": null} with the three objects as --json writes them, or
// {"source": ..., "computer_name": null, "ubr": null, "error": "..."} for an input that could
// not be assessed; raw values, on one line, UTF-8 (invalid bytes become U+FFFD), ending in LF on
// every platform.
std::string ndjson_line(const PcRecord& record);

// A record's age at `now` in whole days (its assessed_at to now), or none when it was made
// more than a day after now (a PC's clock that is wrong). A record of this run is 0 days old.
std::optional<std::int64_t> record_age_days(const PcRecord& record, std::int64_t now);

// A PC whose latest record is this old or older has not been heard from for a while.
inline constexpr std::int64_t kNotHeardFromDays = 30;

// The CSV header's column names, in order.
const std::vector<std::string>& csv_header();

// The CSV row of a record, one cell per header column: the record's raw fields (empty where a
// field is empty, no placeholders), every column but source and error empty for an input that
// could not be assessed. The last two are Windows' own appraisal's result as the JSON names it
// (ready, attention, not_ready, unknown) and its reasons as stored, separated by spaces; both
// empty without an appraisal. Then the build and its update revision (UBR) as whole numbers,
// empty where unknown: os_build is text ("19045.10" and "19045.100" are different builds), and
// tools that guess types read it as one decimal number. Then the hardware fix, the Secure Boot
// certificate state and the ESU state by their names (secure_boot_certificates, esu), and when
// the record was made (assessed_at, "2027-01-02T19:50:00Z") and its age in whole days at `now`
// (empty when it lies ahead). Quoting and formula safety are CsvWriter's.
std::vector<std::string> csv_fields(const PcRecord& record, std::int64_t now);

// The most characters (code points) of a summary line.
inline constexpr std::size_t kMaxSummaryCharacters = 2048;

// One record as one line of printable ASCII, without a line end, e.g.
//   eligible: Windows 10 Pro 22H2 -> Windows 11 24H2 / 25H2 / 26H1 (in-place, data kept);
//     hardware: blocked (tpm, processor); fix: new_pc; secure_boot_certificates: needs_firmware;
//     esu: covered (year 2, until 2027-10-12)
//   up_to_date: Windows 11 Pro 24H2 (You're up to date); hardware: unknown
//   error: pc42.reg: line 7: missing closing quote
// ASCII because management agents decode a program's output in the console's code page. Registry
// text is cut to kMaxShownCharacters with "...", its control characters and every character
// outside ASCII escaped (escape_to_ascii); the whole line holds at most kMaxSummaryCharacters.
std::string summary_line(const PcRecord& record);

// The summary of a whole run: the record's own line for a run of one input, otherwise the
// counts, e.g. "12 inputs: 7 eligible, 2 up_to_date, 1 special_path, 1 not_supported, 1 error;
// hardware: 6 ready, 4 blocked, 1 unknown; fix: 6 ready, 2 after a setting, 0 after a reinstall,
// 1 after a part, 1 need a new PC, 1 unknown; secure_boot_certificates: 3 updated, ...;
// esu: 2 covered, ...", every state of both counted.
//
// A computer reported more than once counts once, by its latest record (LatestRecords), and the
// line then ends in "; 2 superseded by a later record of the same PC".
class RunSummary final {
public:
    void add(const PcRecord& record);
    std::string line() const;

private:
    // What each record that a later one may supersede added to the tally.
    CountedRecords<FleetTally::Share> counted_;
    std::string first_line_;
    FleetTally tally_;
};

}  // namespace hmr
