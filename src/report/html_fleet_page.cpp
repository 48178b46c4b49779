#include "report/html_fleet_page.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>
#include <vector>

#include "core/app_identity.h"
#include "report/hardware_text.h"
#include "report/hardware_words.h"
#include "report/html_chart.h"
#include "report/html_page_style.h"
#include "report/html_protection.h"
#include "report/html_text.h"
#include "report/html_tone.h"
#include "report/presentation.h"
#include "report/record_formats.h"
#include "report/remedy_text.h"
#include "text/bounded_text.h"
#include "text/escaped_text.h"

namespace hmr {

namespace {

struct Shown {
    std::string_view words;
    Tone tone;
};

Shown status_shown(UpgradeStatus status) {
    switch (status) {
        case UpgradeStatus::eligible:
            return {"Upgrade available", Tone::go};
        case UpgradeStatus::up_to_date:
            return {"Up to date", Tone::good};
        case UpgradeStatus::special_path:
            return {"Special path", Tone::warn};
        case UpgradeStatus::not_supported:
            break;
    }
    return {"Not supported", Tone::bad};
}

constexpr Shown kNotAssessed{"Not assessed", Tone::none};

Tone verdict_tone(HardwareVerdict verdict) {
    switch (verdict) {
        case HardwareVerdict::ready:
            return Tone::good;
        case HardwareVerdict::blocked:
            return Tone::bad;
        case HardwareVerdict::unknown:
            break;
    }
    return Tone::warn;
}

Shown verdict_shown(HardwareVerdict verdict) {
    return {words_of(verdict).charted, verdict_tone(verdict)};
}

Tone fix_tone(HardwareFix fix) {
    switch (fix) {
        case HardwareFix::none:
            return Tone::good;
        case HardwareFix::setting:
            return Tone::go;
        case HardwareFix::reinstall:
        case HardwareFix::part:
            return Tone::warn;
        case HardwareFix::new_pc:
            return Tone::bad;
        case HardwareFix::unknown:
            break;
    }
    return Tone::none;
}

// The fix as the fleet's chart says it ("After a setting").
Shown fix_shown(HardwareFix fix) {
    return {words_of(fix).charted, fix_tone(fix)};
}

// The fixes of blocked PCs in the order of effort, in one column of their words.
std::vector<std::string_view> blocked_fixes(std::string_view FixWords::*words) {
    std::vector<std::string_view> listed;
    for (const FixWords& fix : kFixWords) {
        if (!(fix.*words).empty()) {
            listed.push_back(fix.*words);
        }
    }
    return listed;
}

// "a new PC first, then a part, a reinstall, a setting": how the rows of blocked PCs are ordered.
std::string hardest_fix_first() {
    std::vector<std::string_view> fixes = blocked_fixes(&FixWords::in_the_order);
    std::reverse(fixes.begin(), fixes.end());
    std::string text;
    for (const std::string_view fix : fixes) {
        text += text.empty() ? std::string(fix) + " first, then " : std::string(fix) + ", ";
    }
    return text.substr(0, text.size() - 2);
}

// "a setting, a reinstall, a new part or a new PC".
std::string fixes_of_blocked_pcs() {
    const std::vector<std::string_view> fixes = blocked_fixes(&FixWords::in_a_list);
    std::string text;
    for (std::size_t i = 0; i < fixes.size(); ++i) {
        text += i == 0 ? "" : i + 1 == fixes.size() ? " or " : ", ";
        text += fixes[i];
    }
    return text;
}

// How many kinds of editions, versions and blockers the page names; the rest are one line.
constexpr std::size_t kMostKindsShown = 12;

std::string or_dash(const std::string& html) {
    return html.empty() ? "\u2014" : html;
}

// A value from outside, as its cell has room for.
std::string cell_text(const std::string& text) {
    return html_shown(text, kMaxCellCharacters);
}

// How much a PC needs doing, lowest first: what could not be read, then the statuses from no
// way forward to nothing to do; within each, blocked hardware (the hardest fix first), hardware
// not fully checked, ready hardware.
int rank_of(const PcRecord& record) {
    if (!record.assessed()) {
        return 0;
    }
    int status_rank = 4;
    switch (record.assessment.status) {
        case UpgradeStatus::not_supported:
            status_rank = 1;
            break;
        case UpgradeStatus::special_path:
            status_rank = 2;
            break;
        case UpgradeStatus::eligible:
            status_rank = 3;
            break;
        case UpgradeStatus::up_to_date:
            status_rank = 4;
            break;
    }
    int hardware_rank = 6;
    const HardwareReadiness& hardware = record.hardware;
    if (hardware.verdict == HardwareVerdict::blocked) {
        // The hardest fix first, a fix not known after the known ones.
        const std::size_t hardest = effort_rank(HardwareFix::new_pc);
        const std::size_t rank = effort_rank(hardware.fix);
        hardware_rank = hardware.fix == HardwareFix::unknown || rank > hardest
                            ? static_cast<int>(hardest)
                            : static_cast<int>(hardest - rank);
    } else if (hardware.verdict == HardwareVerdict::unknown) {
        hardware_rank = 5;
    }
    return status_rank * 10 + hardware_rank;
}

// A cell whose words are the program's own, coloured by their tone; `key` is the fixed name of
// what it says, for readers of the markup. Unquoted attributes: both are the program's tokens.
std::string tone_cell(const Shown& shown, std::string_view key) {
    return "<td class=" + std::string(tone_class(shown.tone)) + " data-key=" + std::string(key) +
           ">" + std::string(shown.words);
}

// The fix of a blocked PC: its words, then the sentences on what to do. Ready and unknown PCs
// say theirs in the hardware column already.
std::string fix_cell(const PcRecord& record) {
    const HardwareReadiness& hardware = record.hardware;
    if (hardware.verdict != HardwareVerdict::blocked) {
        return "<td>\u2014";
    }
    std::string html =
        "<td><strong>" + html_escaped(std::string(words_of(hardware.fix).alone)) + "</strong>";
    // Bounded as the window's row is, the sentences being the program's own.
    const std::string how = remedy_sentences(hardware);
    if (!how.empty()) {
        html += "<span class=how>" +
                html_escaped(escape_control_characters(how, kMaxFixLineCharacters)) + "</span>";
    }
    return html;
}

std::string blocked_by_cell(const PcRecord& record) {
    std::string titles;
    for (const Blocker& blocker : record.hardware.blocked_by) {
        titles += (titles.empty() ? "" : ", ") + blocker_title(blocker);
        if (titles.size() > 4 * kMaxCellCharacters) {
            break;  // past the bound in any encoding
        }
    }
    return "<td>" + or_dash(cell_text(titles));
}

// The table's columns, in their order: each with its width in the style sheet (its <col>'s
// class), its heading and its cell. A cell is "<td>" and its content: the next cell or row ends
// it, which keeps the markup of a row small.
struct Column {
    const char* width_class;
    const char* heading;
    // `now` (Unix seconds) is the run's time, which the record's age is measured against.
    std::string (*cell)(const PcRecord& record, std::int64_t now);
};

// How old the record is at the run's time: "today", "1 day", "45 days".
std::string age_cell(const PcRecord& record, std::int64_t now) {
    const std::optional<std::int64_t> days = record_age_days(record, now);
    if (!days) {
        return "<td class=number>ahead of this clock";
    }
    return "<td class=number>" + std::string(*days == 0   ? "today"
                                             : *days == 1 ? "1 day"
                                                          : std::to_string(*days) + " days");
}

const Column kColumns[] = {
    {"c-source", "Source",
     [](const PcRecord& r, std::int64_t) {
         return "<td>" + html_shown_file_name(r.source, kMaxCellCharacters);
     }},
    {"c-computer", "Computer",
     [](const PcRecord& r, std::int64_t) { return "<td>" + or_dash(cell_text(r.computer_name)); }},
    {"c-edition", "Edition",
     [](const PcRecord& r, std::int64_t) {
         return "<td>" + or_dash(cell_text(r.installation.edition));
     }},
    {"c-version", "Version \u00b7 build",
     [](const PcRecord& r, std::int64_t) {
         return "<td>" + cell_text(version_label(r.installation)) + " \u00b7 " +
                cell_text(os_build_label(r.installation));
     }},
    {"c-status", "Upgrade",
     [](const PcRecord& r, std::int64_t) {
         return tone_cell(status_shown(r.assessment.status),
                          upgrade_status_name(r.assessment.status));
     }},
    {"c-target", "Target",
     [](const PcRecord& r, std::int64_t) {
         return "<td>" + cell_text(detail_or_dash(r.assessment.target));
     }},
    {"c-hardware", "Hardware",
     [](const PcRecord& r, std::int64_t) {
         return tone_cell(verdict_shown(r.hardware.verdict),
                          hardware_verdict_name(r.hardware.verdict));
     }},
    {"c-blocked", "Blocked by", [](const PcRecord& r, std::int64_t) { return blocked_by_cell(r); }},
    {"c-fix", "What it takes", [](const PcRecord& r, std::int64_t) { return fix_cell(r); }},
    {"c-protection", "Security fixes",
     [](const PcRecord& r, std::int64_t) { return "<td>" + protection_cell(r); }},
    {"c-age", "Age", age_cell},
};

constexpr std::size_t kColumnCount = std::size(kColumns);

// One line: the row's markup holds no line break (every value's are escaped), so that the rows
// can be counted as they are copied into their blocks.
std::string row_html(const PcRecord& record, std::int64_t now) {
    std::string html = "<tr>";
    if (!record.assessed()) {
        // Its source and computer, the message across the other columns, then its age.
        html += kColumns[0].cell(record, now) + kColumns[1].cell(record, now) +
                "<td colspan=" + std::to_string(kColumnCount - 3) +
                " class=error><strong data-key=error>" + std::string(kNotAssessed.words) +
                "</strong> " + html_shown(record.error) +
                kColumns[kColumnCount - 1].cell(record, now) + "\n";
        return html;
    }
    for (const Column& column : kColumns) {
        html += column.cell(record, now);
    }
    return html + "\n";
}

std::string colgroup() {
    std::string html = "<colgroup>";
    for (const Column& column : kColumns) {
        html += "<col class=\"" + std::string(column.width_class) + "\">";
    }
    return html + "</colgroup>";
}

std::string column_headings() {
    std::string html = "<thead><tr>";
    for (const Column& column : kColumns) {
        html += "<th scope=\"col\">" + std::string(column.heading) + "</th>";
    }
    return html + "</tr></thead>";
}

std::string tile(std::size_t number, std::string_view what, std::string_view key) {
    return "<li data-key=\"" + std::string(key) + "\"><span class=\"number\">" +
           std::to_string(number) + "</span> <span class=\"what\">" + std::string(what) +
           "</span></li>\n";
}

std::string figure(std::string_view id, std::string_view caption, const std::string& svg) {
    return "<figure id=\"" + std::string(id) + "\"><figcaption>" + std::string(caption) +
           "</figcaption>\n" + svg + "</figure>\n";
}

// The counts the charts show: the tally's, and how many blocked PCs a reason the blockers'
// chart does not name blocks, each PC once.
struct ChartCounts {
    const FleetTally& tally;
    std::vector<BlockerCount> named_blockers;
    std::size_t pcs_with_other_blockers = 0;
};

std::string status_chart(const ChartCounts& counts) {
    std::vector<ChartBar> bars;
    for (const UpgradeStatus status : kUpgradeStatuses) {
        const Shown shown = status_shown(status);
        bars.push_back({upgrade_status_name(status), std::string(shown.words),
                        counts.tally.status(status), tone_colour(shown.tone)});
    }
    bars.push_back({"error", std::string(kNotAssessed.words), counts.tally.errors(),
                    tone_colour(kNotAssessed.tone)});
    return figure("status", "Upgrade status, of all inputs",
                  bar_chart_svg("status-chart", "Upgrade status", bars, counts.tally.inputs()));
}

std::string hardware_chart(const ChartCounts& counts) {
    std::vector<ChartBar> bars;
    for (const HardwareVerdict verdict : kHardwareVerdicts) {
        const Shown shown = verdict_shown(verdict);
        bars.push_back({hardware_verdict_name(verdict), std::string(shown.words),
                        counts.tally.hardware(verdict), tone_colour(shown.tone)});
    }
    return figure("hardware", "Hardware for Windows 11, of the PCs assessed",
                  bar_chart_svg("hardware-chart", "Hardware", bars, counts.tally.assessed()));
}

std::string fix_chart(const ChartCounts& counts) {
    std::vector<ChartBar> bars;
    for (const HardwareFix fix : kHardwareFixes) {
        const Shown shown = fix_shown(fix);
        bars.push_back({hardware_fix_name(fix), std::string(shown.words), counts.tally.fix(fix),
                        tone_colour(shown.tone)});
    }
    return figure("fix", "What it takes, of the PCs assessed",
                  bar_chart_svg("fix-chart", "What it takes", bars, counts.tally.assessed()));
}

std::string blockers_chart(const ChartCounts& counts) {
    std::vector<ChartBar> bars;
    for (const BlockerCount& blocker : counts.named_blockers) {
        bars.push_back({{}, blocker_title(blocker.blocker), blocker.count, tone_colour(Tone::bad)});
    }
    if (counts.pcs_with_other_blockers > 0) {
        bars.push_back(
            {{}, "Other reasons", counts.pcs_with_other_blockers, tone_colour(Tone::none)});
    }
    if (bars.empty()) {
        return figure("blockers", "Blocked by", "<p>No PC is blocked by its hardware.</p>\n");
    }
    return figure("blockers", "Blocked by, of the blocked PCs (one PC may have several)",
                  bar_chart_svg("blockers-chart", "Blocked by", bars,
                                counts.tally.hardware(HardwareVerdict::blocked)));
}

// The charts, in their order on the page.
using Chart = std::string (*)(const ChartCounts&);
constexpr Chart kCharts[] = {
    status_chart, hardware_chart, fix_chart, blockers_chart,
    [](const ChartCounts& counts) { return protection_figure(counts.tally); }};

std::string count_table(std::string_view id, std::string_view caption, std::string_view what,
                        const KindCount& kinds) {
    std::string html = "<table id=\"" + std::string(id) + "\"><caption>" + std::string(caption) +
                       "</caption>\n<thead><tr><th scope=\"col\">" + std::string(what) +
                       "</th><th scope=\"col\" class=\"number\">PCs</th></tr></thead>\n<tbody>\n";
    std::size_t others = kinds.others();
    std::size_t shown = 0;
    for (const NamedCount& kind : kinds.sorted()) {
        if (shown++ < kMostKindsShown) {
            html += "<tr><td>" + html_escaped(kind.name) + "</td><td class=\"number\">" +
                    std::to_string(kind.count) + "</td></tr>\n";
        } else {
            others += kind.count;
        }
    }
    if (others > 0) {
        html +=
            "<tr><td>Others</td><td class=\"number\">" + std::to_string(others) + "</td></tr>\n";
    }
    return html + "</tbody></table>\n";
}

std::string pcs_phrase(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " PC" : " PCs");
}

// The kinds numbers of one line of blocker kinds ("3 17 1000").
template <typename Take>
void for_each_kind(std::string_view line, Take take) {
    std::size_t number = 0;
    bool digits = false;
    for (const char c : line) {
        if (c >= '0' && c <= '9') {
            number = number * 10 + static_cast<std::size_t>(c - '0');
            digits = true;
        } else if (digits) {
            take(number);
            number = 0;
            digits = false;
        }
    }
    if (digits) {
        take(number);
    }
}

// The start of one block of rows: a table of its own in a box that the browser can skip laying
// out while it is out of view (content-visibility in the style sheet: a table itself cannot be
// skipped so, its size never being contained); its header is shown in print.
constexpr std::string_view kGroupStart = "<div class=\"rows\"><table class=\"pcs group\">";
constexpr std::string_view kGroupEnd = "</tbody></table></div>\n";

}  // namespace

HtmlFleetPage::HtmlFleetPage(std::int64_t now, std::unique_ptr<ScratchFile> scratch)
    : now_(now), scratch_(std::move(scratch)), blocker_kinds_(*scratch_) {}

void HtmlFleetPage::add(const PcRecord& record) {
    const auto take_back = [this](const Counted& counted) {
        // Its row and blocker line stay in the scratch file; the page skips them.
        tally_.remove(counted.share);
        not_heard_from_ -= counted.not_heard_from ? 1 : 0;
        rows_by_rank_.at(counted.rank).superseded.push_back(counted.row);
        if (counted.blocker_line) {
            superseded_blocker_lines_.push_back(*counted.blocker_line);
        }
    };
    if (!counted_.offer(record, take_back)) {
        return;
    }
    FleetTally::Share share = FleetTally::share_of(record);
    const std::vector<std::size_t> kinds = tally_.add(share);
    const std::optional<std::int64_t> age = record_age_days(record, now_);
    const bool not_heard_from = age && *age >= kNotHeardFromDays;
    not_heard_from_ += not_heard_from ? 1 : 0;
    std::optional<std::size_t> blocker_line;
    if (record.assessed() && record.hardware.verdict == HardwareVerdict::blocked) {
        std::string line;
        for (const std::size_t kind : kinds) {
            line += (line.empty() ? "" : " ") + std::to_string(kind);
        }
        kept_ = kept_ && blocker_kinds_.append(line + "\n");
        blocker_line = blocker_lines_++;
    }
    const int rank = protection_rank(record, rank_of(record));
    auto bucket = rows_by_rank_.find(rank);
    if (bucket == rows_by_rank_.end()) {
        bucket = rows_by_rank_.emplace(rank, Rows{SpilledText(*scratch_), 0, {}}).first;
    }
    const std::size_t row = bucket->second.count++;
    kept_ = kept_ && bucket->second.text.append(row_html(record, now_));
    counted_.keep(record, Counted{rank, row, blocker_line, std::move(share), not_heard_from});
}

bool HtmlFleetPage::write(std::ostream& out, std::string_view made_at) {
    ChartCounts counts{tally_, tally_.blockers(), 0};
    if (counts.named_blockers.size() > kMostKindsShown) {
        counts.named_blockers.resize(kMostKindsShown);
    }
    std::vector<bool> named(FleetTally::kCheckKinds + KindCount::kNotTallied + 1, false);
    for (const BlockerCount& blocker : counts.named_blockers) {
        named[blocker.kind] = true;
    }
    // A blocked PC counts once among the others, however many unnamed reasons it has; a
    // superseded record's line not at all.
    std::sort(superseded_blocker_lines_.begin(), superseded_blocker_lines_.end());
    auto next_superseded = superseded_blocker_lines_.begin();
    std::size_t line_number = 0;
    std::string partial;
    kept_ = kept_ && blocker_kinds_.read_back([&](std::string_view block) {
        partial.append(block);
        std::size_t start = 0;
        for (std::size_t end = partial.find('\n'); end != std::string::npos;
             end = partial.find('\n', start)) {
            if (next_superseded != superseded_blocker_lines_.end() &&
                *next_superseded == line_number++) {
                ++next_superseded;
                start = end + 1;
                continue;
            }
            bool other = false;
            for_each_kind(
                std::string_view(partial).substr(start, end - start),
                [&](std::size_t kind) { other = other || kind >= named.size() || !named[kind]; });
            counts.pcs_with_other_blockers += other ? 1 : 0;
            start = end + 1;
        }
        partial.erase(0, start);
    });

    const std::string count = pcs_phrase(tally_.inputs());
    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
           "style-src "
        << kPageStyleSource
        << "; base-uri 'none'; form-action 'none'\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<meta name=\"generator\" content=\""
        << html_escaped(std::string(APP_NAME) + " " + APP_VERSION) << "\">\n<title>"
        << "Windows 11 upgrade readiness: " << count << "</title>\n<style>" << kPageStyle
        << "</style>\n</head>\n<body>\n<header>\n<h1>Windows 11 upgrade readiness</h1>\n"
        << "<p class=\"made\">" << count << ", assessed by "
        << html_escaped(std::string(APP_NAME) + " " + APP_VERSION) << " on "
        << html_escaped(made_at) << ".";
    if (counted_.superseded() > 0) {
        out << " " << counted_.superseded()
            << (counted_.superseded() == 1 ? " record was" : " records were")
            << " left out: a later record of the same PC counts.";
    }
    out << "</p>\n</header>\n<main>\n";

    out << "<ul class=\"tiles\" aria-label=\"In numbers\">\n"
        << tile(tally_.inputs(), "PCs", "inputs")
        << tile(tally_.upgrade_now(), "can upgrade now (upgrade available, hardware ready)",
                "upgrade_now")
        << tile(tally_.status(UpgradeStatus::up_to_date), "up to date", "up_to_date")
        << tile(tally_.hardware(HardwareVerdict::blocked), "blocked by their hardware",
                "hardware_blocked")
        << tile(tally_.errors(), "could not be assessed", "error")
        << tile(not_heard_from_, "not heard from in 30 days", "not_heard_from") << "</ul>\n";

    out << "<h2>At a glance</h2>\n<div class=\"charts\">\n";
    for (const Chart chart : kCharts) {
        out << chart(counts);
    }
    out << "</div>\n";

    out << "<h2>Editions and versions</h2>\n<div class=\"counts\">\n"
        << count_table("editions", "PCs per edition, of the PCs assessed", "Edition",
                       tally_.editions())
        << count_table("versions", "PCs per version, of the PCs assessed", "Version",
                       tally_.versions())
        << "</div>\n";

    // The header on its own above the blocks, so that it stays in view on screen; in print each
    // block repeats it on every page.
    const std::string headings = colgroup() + column_headings();
    out << "<h2 class=\"every-pc\">Every PC</h2>\n<table id=\"pcs\" class=\"pcs heading\"><caption>"
        << count
        << ", those that need the most first: Windows 10 PCs that cannot take Windows 11 and "
           "have no ESU for this year, inputs that could not be assessed, then not "
           "supported, special path, upgrade available and up to date; within each, blocked "
           "hardware ("
        << hardest_fix_first() << "), hardware not fully checked, ready hardware.</caption>\n"
        << headings << "</table>\n";

    // The rows by rank, each rank's in the inputs' order, but those superseded; a new block
    // every kRowsPerGroup rows.
    std::size_t in_group = 0;
    bool group_open = false;
    std::vector<std::size_t>::const_iterator skip_next;
    std::vector<std::size_t>::const_iterator skip_end;
    std::size_t row = 0;
    bool line_start = true;
    bool skipping = false;
    const auto copy = [&](std::string_view block) {
        while (!block.empty()) {
            if (line_start) {
                skipping = skip_next != skip_end && *skip_next == row;
                line_start = false;
            }
            if (!group_open && !skipping) {
                out << kGroupStart << headings << "<tbody>\n";
                group_open = true;
            }
            const std::size_t end = block.find('\n');
            const std::size_t line_end = end == std::string_view::npos ? block.size() : end + 1;
            if (!skipping) {
                out << block.substr(0, line_end);
            }
            block.remove_prefix(line_end);
            if (end == std::string_view::npos) {
                continue;
            }
            line_start = true;
            ++row;
            if (skipping) {
                ++skip_next;
            } else if (++in_group == kRowsPerGroup) {
                out << kGroupEnd;
                in_group = 0;
                group_open = false;
            }
        }
    };
    for (auto& [rank, rows] : rows_by_rank_) {
        std::sort(rows.superseded.begin(), rows.superseded.end());
        skip_next = rows.superseded.begin();
        skip_end = rows.superseded.end();
        row = 0;
        line_start = true;
        kept_ = kept_ && rows.text.read_back(copy);
    }
    if (group_open) {
        out << kGroupEnd;
    }
    out << "<p class=\"notes\">Hardware: Windows' own appraisal where the export or the PC holds "
           "one, the program's own checks otherwise; from an export only what it holds is "
           "checked. \u201cWhat it takes\u201d is said for blocked PCs: "
        << fixes_of_blocked_pcs()
        << ", \u201clikely\u201d where it is inferred. Security fixes: in print the states "
           "alone; what to do about them is on screen and in the CSV and JSON.</p>\n"
        << "</main>\n</body>\n</html>\n";
    return kept_;
}

}  // namespace hmr
