#include "cli/cli.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "cli/cli_options.h"
#include "cli/computer_name.h"
#include "cli/fail_on.h"
#include "cli/input_list.h"
#include "cli/ordered_work_pool.h"
#include "cli/output_file_stream.h"
#include "cli/record_writer.h"
#include "cli/records_file.h"
#include "core/app_identity.h"
#include "core/pc_record.h"
#include "frontend/exit_status.h"
#include "platform/atomic_file_writer.h"
#include "platform/hardware_queries.h"
#include "regfile/reg_file_system.h"
#include "text/shown_text.h"
#include "text/utf8_path.h"

namespace hmr {

namespace {

constexpr const char* kUsageHead =
    "Usage: harrowmere-cli [--registry FILE]... [--records FILE]... [--recursive]\n"
    "                      [--format FORMAT | --json]\n"
    "                      [--no-header | --bom] [--fail-on LIST] [--output FILE] [--help]\n"
    "                      [--jobs N] [--version]\n"
    "Reads this PC's Windows installation and says to which release it can be upgraded.\n"
    "  --registry FILE  assess the PC that FILE describes instead of this one: an export of\n"
    "                   HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion made with\n"
    "                   reg export or Regedit (up to 64 MiB); FILE may also hold the key\n"
    "                   HKLM\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment\n"
    "                   for the processor architecture and\n"
    "                   HKLM\\SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName\n"
    "                   for the computer name. Repeat it for several files; a folder stands\n"
    "                   for every *.reg file in it, in name order. A file that cannot be\n"
    "                   used gets an error record and the others are still assessed\n"
    "  --records FILE   read back records written with --format ndjson, judged again by\n"
    "                   this version; a folder stands for its *.ndjson and *.json files\n"
    "  --recursive      also the files of the folders' subfolders\n";

constexpr const char* kUsageTail =
    "  --json           the same as --format json\n"
    "  --no-header      csv without its header row, to append to an earlier file\n"
    "  --bom            csv starting with a UTF-8 byte-order mark, for spreadsheets that\n"
    "                   otherwise read it in the system's ANSI code page\n"
    "  --fail-on LIST   exit with status 1 when an assessed input meets the list: names\n"
    "                   joined by ',' (any of) or '+' (all of; binds first), each a status\n"
    "                   (eligible, up_to_date, special_path, not_supported), a hardware\n"
    "                   verdict (hardware_ready, hardware_blocked, hardware_unknown), what\n"
    "                   the hardware takes (fix_none, fix_setting, fix_reinstall, fix_part,\n"
    "                   fix_new_pc, fix_unknown), a Secure Boot certificate state\n"
    "                   (secure_boot_certs_updated, secure_boot_certs_in_progress,\n"
    "                   secure_boot_certs_needs_firmware, secure_boot_certs_not_started,\n"
    "                   secure_boot_certs_failed, secure_boot_certs_not_applicable,\n"
    "                   secure_boot_certs_unknown) or an ESU state (esu_covered, esu_lapsed,\n"
    "                   esu_not_enrolled, esu_unknown, esu_not_applicable);\n"
    "                   e.g. eligible+hardware_ready: can be upgraded now;\n"
    "                   hardware_blocked+esu_not_enrolled: no fixes and no way to 11\n"
    "  --output FILE    write the output to FILE, whole or not at all (a new file renamed\n"
    "                   into place; a link at FILE is replaced, never followed); a run with\n"
    "                   nothing to write leaves FILE as it was; a device or FIFO is written\n"
    "                   to, never replaced\n"
    "  --jobs N         read N inputs at a time (1 to 1024; default: one per core); the\n"
    "                   output is in the inputs' order whatever N is\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n"
    "Exit status: 0 every input assessed, 1 --fail-on matched an assessed input, 2 bad usage,\n"
    "             3 an input could not be assessed (the others are still reported),\n"
    "             4 the output could not be written.\n";

const std::string& usage() {
    static const std::string text = kUsageHead + output_formats_help() + kUsageTail;
    return text;
}

// Thrown from inside the walk over the inputs when the output can no longer be written: the
// rest of a run of thousands of files is not read for nothing.
struct OutputLost final : std::exception {};

// More than one input, or possibly so: a folder may hold any number of files, and a file of
// records any number of PCs.
bool has_several_inputs(const std::vector<InputPath>& inputs) {
    if (inputs.size() > 1) {
        return true;
    }
    return !inputs.empty() &&
           (inputs.front().kind == InputKind::records || names_a_folder(inputs.front().path));
}

// One input as the pool of workers takes it: the file, and the time it is assessed at, read
// from the clock on the thread that gives the inputs (a clock need not be made for threads).
struct TimedInput {
    InputFile input;
    std::int64_t now;
};

// What one input gives: an export one record, a file of records one per line. A file of
// records larger than a PC's own few is not read by a worker, which would hold all its records
// at once, but where the records are delivered, in its turn, its lines shared among workers of
// its own (those of the inputs wait meanwhile).
struct InputRecords {
    std::vector<PcRecord> records;
    std::optional<TimedInput> read_in_turn;
};

// The most bytes of a file of records that a worker reads whole: many PCs' own files, each of
// one record of a few kilobytes.
constexpr std::size_t kRecordsReadAhead = 1024 * 1024;

PcRecord failed_input(const TimedInput& timed, std::string error) {
    PcRecord record = failed_pc(timed.input.source, std::move(error));
    record.assessed_at = timed.now;
    return record;
}

// One export: read and assessed, its hardware readiness as far as an export tells it. The
// file's contents are released when its record is made.
PcRecord assess_export(const TimedInput& timed) {
    const InputFile& input = timed.input;
    try {
        const RegFileSystem system = load_reg_file(input.source);
        return assess_exported_pc(input.source, registry_computer_name(system), system, timed.now);
    } catch (const RegFileError& error) {
        return failed_input(timed, error.what());
    }
}

// One input of either kind, on a worker.
InputRecords read_input(const TimedInput& timed) {
    InputRecords given;
    if (!timed.input.error.empty()) {
        given.records.push_back(failed_input(timed, timed.input.error));
        return given;
    }
    switch (timed.input.kind) {
        case InputKind::registry_export:
            given.records.push_back(assess_export(timed));
            break;
        case InputKind::records:
            if (!read_records_file(
                    timed.input.source, timed.now,
                    [&](PcRecord& record) { given.records.push_back(std::move(record)); },
                    kRecordsReadAhead)) {
                given.read_in_turn = timed;
            }
            break;
    }
    return given;
}

int run(const CliOptions& options, bool several_inputs, std::ostream& out, std::ostream& err,
        const ThisPc& pc, const UnixClock& clock);

// All or nothing: the run's output goes into a new file beside the target as it is made, and
// that file is put in place whole when the run ends, so that a PC writing its result to a share
// never leaves half a record there. A run that has nothing to write (its one input could not be
// read) leaves the target as it was. A device or a pipe at the name is written through instead.
int run_to_file(const CliOptions& options, bool several_inputs, std::ostream& err, const ThisPc& pc,
                const UnixClock& clock) {
    const auto cannot_write = [&](const std::string& why) {
        // Named as every message names a file: bounded, so that a name of megabytes is not
        // echoed whole.
        err << "harrowmere-cli: cannot write '" << shown_file_name(*options.output) << "': " << why
            << '\n';
        return kExitOutputNotWritten;
    };
    AtomicFileWriter file(path_from_utf8(*options.output));
    if (!file.error().empty()) {
        // Said before any input is read: a run of thousands of files is not made for nothing.
        return cannot_write(file.error());
    }
    OutputFileStreamBuf buffer(file);
    std::ostream to_file(&buffer);
    const int status = run(options, several_inputs, to_file, err, pc, clock);
    to_file.flush();
    if (!file.error().empty()) {
        return cannot_write(file.error());
    }
    if (status == kExitOutputNotWritten || !err) {
        return kExitOutputNotWritten;
    }
    if (file.bytes_written() == 0) {
        return status;
    }
    if (!file.finish()) {
        return cannot_write(file.error());
    }
    return status;
}

}  // namespace

CommandLine read_command_line(const std::vector<std::string>& args) {
    CommandLine command_line;
    command_line.error = read_cli_options(args, command_line.options);
    return command_line;
}

int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            const ThisPc& pc, const UnixClock& clock) {
    return run_cli(read_command_line(args), out, err, pc, clock);
}

int run_cli(const CommandLine& command_line, std::ostream& out, std::ostream& err, const ThisPc& pc,
            const UnixClock& clock) {
    if (!command_line.error.empty()) {
        err << "harrowmere-cli: " << command_line.error << '\n' << usage();
        return kExitUsageError;
    }
    const CliOptions& options = command_line.options;
    if (options.action == CliOptions::Action::help) {
        out << usage();
        return kExitOk;
    }
    if (options.action == CliOptions::Action::version) {
        out << APP_NAME << ' ' << APP_VERSION << '\n';
        return kExitOk;
    }
    const bool several_inputs = has_several_inputs(options.inputs);
    // A form of exactly one PC: the one its script runs on, or one export.
    if (const OutputFormatRow& format = output_format(options.format);
        several_inputs && !format.one_pc_only.empty()) {
        err << "harrowmere-cli: " << format.one_pc_only
            << "; for several inputs use --format ndjson\n"
            << usage();
        return kExitUsageError;
    }

    if (options.output) {
        return run_to_file(options, several_inputs, err, pc, clock);
    }
    return run(options, several_inputs, out, err, pc, clock);
}

namespace {

int run(const CliOptions& options, bool several_inputs, std::ostream& out, std::ostream& err,
        const ThisPc& pc, const UnixClock& clock) {
    RunOutcome outcome(options.fail_on);
    const std::unique_ptr<RecordWriter> writer =
        output_format(options.format)
            .make_writer(WriterTarget{options, several_inputs, out, err, clock});
    const auto deliver = [&](const PcRecord& record) {
        outcome.add(record);
        writer->write(record);
        if (!out || !err) {
            throw OutputLost();
        }
    };
    try {
        if (options.inputs.empty()) {
            deliver(assess_pc(pc.computer_name, pc.computer_name, pc.system, pc.hardware, clock()));
        } else {
            // Read on every core, written in the inputs' order on this thread alone: a writer
            // is not made for two threads, and the output stays that of one file after another.
            const std::size_t jobs =
                several_inputs ? options.jobs.value_or(default_job_count()) : 1;
            OrderedWorkPool<TimedInput, InputRecords> pool(
                jobs, read_input, [&](InputRecords& given) {
                    for (const PcRecord& record : given.records) {
                        deliver(record);
                    }
                    if (given.read_in_turn) {
                        read_records_file(given.read_in_turn->input.source, given.read_in_turn->now,
                                          deliver, SIZE_MAX, jobs);
                    }
                });
            expand_inputs(options.inputs, options.recursive, [&](const InputFile& input) {
                pool.submit({input, clock()});
            });
            pool.finish();
        }
        writer->finish();
    } catch (const OutputLost&) {
        return kExitOutputNotWritten;
    }
    if (!out || !err) {
        return kExitOutputNotWritten;
    }
    return outcome.exit_status();
}

}  // namespace

int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            const SystemQueries& system, const UnixClock& clock) {
    return run_cli(args, out, err, ThisPc{system, unavailable_hardware_queries(), {}}, clock);
}

bool writes_exact_line_ends(const CommandLine& command_line) {
    return command_line.error.empty() && command_line.options.action == CliOptions::Action::run &&
           output_format(command_line.options.format).exact_line_ends;
}

}  // namespace hmr
