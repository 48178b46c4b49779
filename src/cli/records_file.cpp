#include "cli/records_file.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "cli/ordered_work_pool.h"
#include "platform/regular_file.h"
#include "regfile/reg_file_error.h"
#include "report/record_reader.h"

namespace hmr {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// The bytes read at a time, and so about what one worker is given at once: a few dozen records.
constexpr std::size_t kBlockBytes = 64 * 1024;
// What the workers may hold at once, whatever the file: its lines at their longest (4 MiB) a
// few at a time, not a few per worker; and of a file of many short lines, a few thousand
// records or refusals.
constexpr std::size_t kMostBytesInFlight = 32 * 1024 * 1024;
constexpr std::size_t kMostLinesAtOnce = 256;
// Lines given to the workers whose outcomes are not yet delivered.
constexpr std::size_t kMostLinesGivenOut = 64;

std::string error_line(const std::string& file, std::size_t line, const std::string& problem) {
    return RegFileError(file, line, problem).what();
}

bool is_blank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// Whole lines of the file, each ended by its LF but perhaps the file's last; or one line too
// long to be a record, of which nothing more is kept.
struct Lines {
    std::string bytes;
    bool too_long = false;
    bool first_of_file = false;  // its first line may start with a byte-order mark
};

// What a worker made of its Lines: each line's record or why it is none, in their order, with
// its line number counted from the first of the Lines (the file's numbers are known only where
// they are delivered, in turn). A refusal holds its words alone, not a record's room.
struct LineOutcome {
    std::size_t line;
    std::string problem;
};

struct LinesRead {
    std::vector<LineOutcome> outcomes;
    // The records of the outcomes without a problem, in their order.
    std::vector<PcRecord> records;
    std::size_t lines = 0;
    std::size_t bytes = 0;
};

// Records delivered, to be freed by a worker rather than by the one thread that writes them in
// order: freeing a record's hundred texts takes that thread longer than writing its row.
class SpentRecords final {
public:
    void put(std::vector<PcRecord> records) {
        const std::lock_guard lock(mutex_);
        spent_.push_back(std::move(records));
    }

    // Frees, on the calling thread, up to two of the batches put, so that fewer wait than the
    // workers are given.
    void free_some() {
        std::vector<PcRecord> first;
        std::vector<PcRecord> second;
        const std::lock_guard lock(mutex_);
        for (std::vector<PcRecord>* batch : {&first, &second}) {
            if (!spent_.empty()) {
                *batch = std::move(spent_.back());
                spent_.pop_back();
            }
        }
        // (The lock is released before the batches are freed: they are declared before it.)
    }

private:
    std::mutex mutex_;
    std::vector<std::vector<PcRecord>> spent_;
};

LinesRead read_lines(const Lines& given, std::int64_t now) {
    LinesRead read;
    read.bytes = given.bytes.size();
    if (given.too_long) {
        read.lines = 1;
        read.outcomes.push_back({1, "the line is longer than " +
                                        std::to_string(kMaxRecordLineBytes) +
                                        " bytes, longer than any record"});
        return read;
    }
    std::string_view bytes = given.bytes;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        ++read.lines;
        if (read.lines == 1 && given.first_of_file && line.starts_with(kByteOrderMark)) {
            line.remove_prefix(kByteOrderMark.size());
        }
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (!is_blank(line)) {
            RecordReading reading = read_record_line(line, now);
            if (reading.problem.empty()) {
                read.records.push_back(std::move(reading.record));
            }
            read.outcomes.push_back({read.lines, std::move(reading.problem)});
        }
    }
    return read;
}

// Reads `file` a block at a time and hands its lines to `give` as Lines of about a block each
// (and at most kMostLinesAtOnce lines), cut at line ends. A line longer than any record (one more
// byte allowed, for a CR before its LF) is never held whole: past the bound only its end is looked
// for. False when the file could not be read to its end; the lines before the failure have been
// given.
template <typename Give>
bool cut_into_lines(std::FILE* file, std::size_t block_bytes, Give give) {
    constexpr std::size_t kLongestLine = kMaxRecordLineBytes + 1;
    constexpr std::size_t npos = std::string_view::npos;
    // The start of a line whose end is not read yet; empty while `too_long`.
    std::string pending;
    bool too_long = false;
    bool first = true;
    const auto hand_on = [&](Lines lines) {
        lines.first_of_file = first;
        first = false;
        give(std::move(lines));
    };
    const std::unique_ptr<char[]> block(new char[block_bytes]);
    for (;;) {
        const std::size_t got = std::fread(block.get(), 1, block_bytes, file);
        std::string_view bytes(block.get(), got);
        const std::size_t first_end = bytes.find('\n');
        if (first_end == npos) {
            if (!too_long && pending.size() + bytes.size() > kLongestLine) {
                too_long = true;
                pending = std::string();
            }
            if (!too_long) {
                pending.append(bytes);
            }
        } else {
            if (!too_long && pending.size() + first_end > kLongestLine) {
                too_long = true;
                pending = std::string();
            }
            if (too_long) {
                hand_on(Lines{{}, true});
                too_long = false;
                bytes.remove_prefix(first_end + 1);
            }
            // The whole lines of the block, a bounded number of them at a time.
            const std::size_t whole = bytes.rfind('\n') + 1;
            std::size_t from = 0;
            while (from < whole) {
                std::size_t cut = from;
                for (std::size_t lines = 0; lines < kMostLinesAtOnce && cut < whole; ++lines) {
                    cut = bytes.find('\n', cut) + 1;
                }
                pending.append(bytes.substr(from, cut - from));
                hand_on(Lines{std::move(pending)});
                pending = std::string();
                from = cut;
            }
            pending.assign(bytes.substr(whole));
        }
        if (got < block_bytes) {
            break;
        }
    }
    if (std::ferror(file) != 0) {
        return false;
    }
    if (too_long) {
        hand_on(Lines{{}, true});
    } else if (!pending.empty()) {
        hand_on(Lines{std::move(pending)});
    }
    return true;
}

}  // namespace

bool read_records_file(const std::string& utf8_path, std::int64_t now,
                       const std::function<void(PcRecord&)>& visit, std::size_t read_at_most,
                       std::size_t jobs) {
    std::size_t refused = 0;
    const auto fail = [&](std::size_t line, const std::string& problem) {
        ++refused;
        PcRecord record = failed_pc(utf8_path, error_line(utf8_path, line, problem));
        record.assessed_at = now;
        visit(record);
    };
    RegularFileOpening opening = open_regular_file(utf8_path);
    if (opening.file && read_at_most != SIZE_MAX &&
        (opening.size == 0 || opening.size > read_at_most)) {
        return false;
    }
    if (!opening.file) {
        if (opening.not_a_regular_file) {
            fail(0, "cannot open the file: not a regular file");
        } else {
            fail(0, "cannot open the file: " +
                        std::generic_category().message(opening.error != 0 ? opening.error : EIO));
        }
        return true;
    }

    // The lines before those being delivered, and the records among them.
    std::size_t lines_before = 0;
    std::size_t records = 0;
    const auto deliver = [&](LinesRead& read) {
        auto record = read.records.begin();
        for (const LineOutcome& outcome : read.outcomes) {
            if (outcome.problem.empty()) {
                ++records;
                visit(*record++);
            } else {
                fail(lines_before + outcome.line, outcome.problem);
            }
        }
        lines_before += read.lines;
    };

    bool read_whole = false;
    if (opening.size > 0 && opening.size < kBlockBytes) {
        // A PC's own file of one record of a few kilobytes: read in one block no larger than
        // the file (and one byte to see its end), on this thread, its buffer left unfilled so
        // that a share of 100,000 such files does not clear 100,000 large buffers.
        read_whole = cut_into_lines(opening.file.get(), static_cast<std::size_t>(opening.size) + 1,
                                    [&](Lines lines) {
                                        LinesRead read = read_lines(lines, now);
                                        deliver(read);
                                    });
    } else {
        // A whole fleet's file: its lines shared among the workers, their records delivered
        // here in the file's order, the bytes in flight bounded whatever the file's size.
        std::size_t submitted = 0;
        std::size_t delivered = 0;
        std::size_t bytes_in_flight = 0;
        SpentRecords spent;
        OrderedWorkPool<Lines, LinesRead> pool(
            jobs,
            [now, &spent](const Lines& lines) {
                spent.free_some();
                return read_lines(lines, now);
            },
            [&](LinesRead& read) {
                ++delivered;
                bytes_in_flight -= read.bytes;
                deliver(read);
                spent.put(std::move(read.records));
            });
        read_whole = cut_into_lines(opening.file.get(), kBlockBytes, [&](Lines lines) {
            while (submitted > delivered &&
                   (submitted - delivered >= kMostLinesGivenOut ||
                    bytes_in_flight + lines.bytes.size() > kMostBytesInFlight)) {
                pool.deliver_until(submitted - delivered - 1);
            }
            bytes_in_flight += lines.bytes.size();
            ++submitted;
            pool.submit(std::move(lines));
        });
        pool.finish();
    }
    if (!read_whole) {
        fail(lines_before + 1, "cannot read the file");
        return true;
    }
    // An empty file, or one of blank lines, is no fleet's records: said, never passed over.
    if (records == 0 && refused == 0) {
        fail(0, "the file holds no record");
    }
    return true;
}

}  // namespace hmr
