#!/usr/bin/env bash
# Measures Harrowmere against its floors, side by side in one run, and prints medians and ratios.
#   bench/run.sh [runs]      (default 15 runs of each start-up measurement)
# Needs what scripts/test.sh installs; builds the Release "bench" preset first.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}

scripts/install-deps.sh test
cmake --preset bench >/dev/null
cmake --build --preset bench -j2 >/dev/null
out=build/bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# run_once NAME CMD...: appends "wall_ms peak_rss_kib" of one run to $work/NAME.
run_once() {
    local name=$1
    shift
    local start end
    start=$(date +%s%N)
    /usr/bin/time -f '%M' -o "$work/rss" "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    echo "$(((end - start) / 1000)) $(cat "$work/rss")" >>"$work/$name"
}

echo "== Start-up: harrowmere --selftest against a bare Qt Widgets program (offscreen), $runs runs each"
export QT_QPA_PLATFORM=offscreen TEMP=$work
for _ in $(seq "$runs"); do
    # Interleaved, so that drift in the machine's load hits both alike.
    run_once bare "$out/bench/bare_qt_app"
    run_once app "$out/src/gui/harrowmere" --selftest
done
bare_ms=$(awk '{ print $1 / 1000 }' "$work/bare" | median)
app_ms=$(awk '{ print $1 / 1000 }' "$work/app" | median)
bare_kib=$(awk '{ print $2 }' "$work/bare" | median)
app_kib=$(awk '{ print $2 }' "$work/app" | median)
awk -v a="$app_ms" -v b="$bare_ms" -v ar="$app_kib" -v br="$bare_kib" 'BEGIN {
    printf "  wall:     harrowmere %.1f ms, bare %.1f ms, ratio %.2f (target <= 1.30)\n", a, b, a / b
    printf "  peak RSS: harrowmere %d KiB, bare %d KiB, ratio %.2f (target <= 1.20)\n", ar, br, ar / br
}'

echo "== detect() + get_upgrade_result() per call (target <= 20 us)"
"$out/bench/detect_benchmark" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true \
    --benchmark_filter='BM_DetectAndAssess$' 2>/dev/null | grep -E 'median'

echo "== One refresh of the window (target <= 2 ms) and memory after 1,000 refreshes (target: within 1 MiB of 10)"
"$out/bench/refresh_benchmark" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true \
    2>/dev/null | grep -E 'rss_after|median'

if [[ -x bench/regfile.sh ]]; then
    bench/regfile.sh "$out" "$work"
fi
if [[ -x bench/wine.sh ]]; then
    bench/wine.sh "$work"
fi
