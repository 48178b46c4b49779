// A fleet's results as one HTML page for the people who decide: the number of PCs, charts of
// the upgrade statuses, hardware verdicts, fixes and blockers, the editions and versions, and
// one row per input with the PCs that need action first.
//
// The page is one self-contained file: it asks for nothing from any other file or host, runs no
// script, and its Content-Security-Policy (default-src 'none', the style sheet allowed by its
// hash) keeps anything a hostile value might smuggle in from loading or running. Every outside
// value is escaped as every view shows it and cut to the room of its cell, then HTML-escaped.
// The same inputs give the same bytes, apart from the time of the run, which is said once.
//
// Bounded: a row takes at most a few kilobytes whatever its values hold, and the overview a fixed
// number of bars and kinds. Memory stays flat however many PCs there are: the rows are put aside
// (a ScratchFile) until the overview, which needs every record, has been written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/pc_record.h"
#include "platform/scratch_file.h"
#include "report/fleet_tally.h"
#include "report/latest_records.h"
#include "report/spilled_text.h"

namespace hmr {

// The most characters (as shown, escapes included) of one outside value in a cell of the table.
inline constexpr std::size_t kMaxCellCharacters = 128;

// What one row of the table takes at most, whatever its values hold: seven outside values of
// kMaxCellCharacters (each shown character at most six bytes, "&quot;"), the program's own
// sentences on what to do (kMaxFixLineCharacters) and on security fixes (twice 240 characters),
// in markup of a few hundred bytes.
inline constexpr std::size_t kMostRowBytes = 16 * 1024;
// What the page takes besides its rows: the style sheet, the tiles, charts of a fixed number of
// bars and the tables of at most a dozen kinds, each name bounded.
inline constexpr std::size_t kMostOverviewBytes = 64 * 1024;

// Rows per block of the table that the browser lays out only when it comes into view.
inline constexpr std::size_t kRowsPerGroup = 200;

class HtmlFleetPage final {
public:
    // `now` (Unix seconds) is the run's time, which each record's age is measured against. The
    // rows wait in `scratch` until the page is written.
    explicit HtmlFleetPage(std::int64_t now,
                           std::unique_ptr<ScratchFile> scratch = scratch_in_memory());

    // One input's outcome; only its counts are kept in memory, its row goes to the scratch file.
    // Of a computer reported more than once, the latest record counts and has a row
    // (LatestRecords); the page says how many it left out.
    void add(const PcRecord& record);

    // The whole page, LF line ends. `made_at` says when the run was ("2026-12-15 09:41 UTC").
    // False when the rows put aside could not be kept or read back (error() says why): the page
    // written is then not whole.
    bool write(std::ostream& out, std::string_view made_at);

    const std::string& error() const { return scratch_->error(); }

private:
    // The rows of one rank, one a line, and those of them a later record superseded.
    struct Rows {
        SpilledText text;
        std::size_t count = 0;
        std::vector<std::size_t> superseded;
    };
    // The row that counts for a named computer, which a later record of it may supersede: where
    // its lines are and what it added to the counts. A few bytes per PC, not its row's text.
    struct Counted {
        int rank = 0;
        std::size_t row = 0;
        std::optional<std::size_t> blocker_line;
        FleetTally::Share share;
        bool not_heard_from = false;
    };

    std::int64_t now_;
    std::unique_ptr<ScratchFile> scratch_;
    FleetTally tally_;
    // By how much the PC needs doing, lowest first (rank_of); within a rank, the inputs' order.
    std::map<int, Rows> rows_by_rank_;
    // One line per blocked PC: the kinds (KindCount numbers) of what blocks it.
    SpilledText blocker_kinds_;
    std::size_t blocker_lines_ = 0;
    std::vector<std::size_t> superseded_blocker_lines_;
    CountedRecords<Counted> counted_;
    // PCs whose latest record is kNotHeardFromDays old or older.
    std::size_t not_heard_from_ = 0;
    bool kept_ = true;
};

}  // namespace hmr
