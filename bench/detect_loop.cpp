// detect() + get_upgrade_result() against this machine's own registry, timed per call. Built
// for Windows too, where Google Benchmark is not available, to measure the real registry reads.
//   detect_loop [CALLS]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "core/upgrade_logic.h"
#include "core/version_detector.h"
#include "platform/native_queries.h"

int main(int argc, char** argv) {
    const long calls = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 20000;
    if (calls <= 0) {
        std::fprintf(stderr, "usage: detect_loop [CALLS]\n");
        return 2;
    }
    const hmr::SystemQueries& system = hmr::native_system_queries();
    std::size_t checksum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < calls; ++i) {
        checksum += hmr::get_upgrade_result(hmr::detect(system)).headline.size();
    }
    const std::chrono::duration<double, std::micro> elapsed =
        std::chrono::steady_clock::now() - start;
    std::printf("calls=%ld per_call_us=%.2f checksum=%zu\n", calls, elapsed.count() / calls,
                checksum);
    return 0;
}
