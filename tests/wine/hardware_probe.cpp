// Prints the hardware readiness as JSON: of this PC, or with --registry FILE of the PC that an
// exported key describes. Lets the Wine tests check the live registry, the Win32 hardware
// queries and the .reg reader on what `reg export` writes.
//   hardware_probe.exe [--registry FILE]
#include <cstdio>
#include <string>

#include "core/hardware_readiness.h"
#include "platform/native_queries.h"
#include "regfile/reg_file_system.h"
#include "report/record_json.h"

int main(int argc, char** argv) {
    try {
        hmr::HardwareReadiness readiness;
        if (argc == 3 && std::string(argv[1]) == "--registry") {
            readiness = hmr::assess_exported_hardware(hmr::load_reg_file(argv[2]));
        } else if (argc == 1) {
            readiness =
                hmr::assess_hardware(hmr::native_system_queries(), hmr::native_hardware_queries());
        } else {
            std::fprintf(stderr, "usage: hardware_probe [--registry FILE]\n");
            return 2;
        }
        const std::string text = hmr::write_json(hmr::to_json(readiness), "\n") + "\n";
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
            std::fflush(stdout) != 0) {
            return 1;
        }
        return 0;
    } catch (const hmr::RegFileError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 3;
    }
}
