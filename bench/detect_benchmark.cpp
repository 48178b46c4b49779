// Cost of one detection and verdict, the work behind every refresh and every console run.
#include <benchmark/benchmark.h>

#include "core/upgrade_logic.h"
#include "core/version_detector.h"
#include "platform/native_queries.h"
#include "support/fake_system_queries.h"

namespace {

void BM_DetectAndAssess(benchmark::State& state) {
    const auto system = hmr::testing::windows10_pro_22h2();
    for (auto _ : state) {
        const hmr::InstallationInfo info = hmr::detect(system);
        hmr::UpgradeResult result = hmr::get_upgrade_result(info);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_DetectAndAssess);

void BM_DetectAndAssessNative(benchmark::State& state) {
    for (auto _ : state) {
        const hmr::InstallationInfo info = hmr::detect(hmr::native_system_queries());
        hmr::UpgradeResult result = hmr::get_upgrade_result(info);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_DetectAndAssessNative);

}  // namespace

BENCHMARK_MAIN();
