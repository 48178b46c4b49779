// A fleet run's work without the command line around it: every export in the folders given is
// expanded, read, assessed (with its hardware readiness) and written as one CSV row to standard
// output as soon as it is made.
// bench/run.sh times it over 10,000 exports against the target for the console program.
//   fleet_csv FOLDER...
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/computer_name.h"
#include "cli/csv_writer.h"
#include "cli/hardware_record.h"
#include "cli/input_list.h"
#include "cli/input_record.h"
#include "core/hardware_readiness.h"
#include "regfile/reg_file_system.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> folders(argv + 1, argv + argc);
    hmr::CsvWriter csv(std::cout);
    csv.write_row(hmr::csv_header_with_hardware());
    std::size_t failed = 0;
    hmr::expand_inputs(folders, false, [&](const hmr::InputFile& input) {
        hmr::InputRecord record;
        hmr::HardwareReadiness hardware;
        if (!input.error.empty()) {
            record = hmr::failed_input(input.source, input.error);
        } else {
            try {
                const hmr::RegFileSystem system = hmr::load_reg_file(input.source);
                record =
                    hmr::assess_input(input.source, hmr::registry_computer_name(system), system);
                hardware = hmr::assess_exported_hardware(system);
            } catch (const hmr::RegFileError& error) {
                record = hmr::failed_input(input.source, error.what());
            }
        }
        failed += record.assessed() ? 0 : 1;
        csv.write_row(
            hmr::csv_fields_with_hardware(record, record.assessed() ? &hardware : nullptr));
        std::cout.flush();
    });
    std::cout.flush();
    std::fprintf(stderr, "unassessed inputs: %zu\n", failed);
    return std::cout.good() ? 0 : 1;
}
