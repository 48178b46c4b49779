// One refresh of the window (detection, verdict, every widget rewritten, bullets and chips
// replaced), and the resident memory after many refreshes: replaced widgets must not pile up.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <QApplication>
#include <QEvent>
#include <cstdio>
#include <fstream>

#include "gui/main_window.h"
#include "support/fake_system_queries.h"

namespace {

// Deleting the replaced widgets is what returning to the event loop does after each refresh.
void refresh_once(hmr::MainWindow& window) {
    window.refresh();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_Refresh(benchmark::State& state) {
    const auto system = hmr::testing::windows10_pro_22h2();
    hmr::MainWindow window(system);
    for (auto _ : state) {
        refresh_once(window);
    }
}
BENCHMARK(BM_Refresh)->Unit(benchmark::kMicrosecond);

long resident_kib() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void report_memory_growth() {
    const auto system = hmr::testing::windows10_pro_22h2();
    hmr::MainWindow window(system);
    for (int i = 0; i < 10; ++i) {
        refresh_once(window);
    }
    const long after_10 = resident_kib();
    for (int i = 10; i < 1000; ++i) {
        refresh_once(window);
    }
    const long after_1000 = resident_kib();
    std::printf("rss_after_10_refreshes_kib=%ld rss_after_1000_refreshes_kib=%ld growth_kib=%ld\n",
                after_10, after_1000, after_1000 - after_10);
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    report_memory_growth();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
