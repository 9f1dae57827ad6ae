#!/usr/bin/env bash
# Builds the benchmarks in Release (in their own build folder, so the test
# build keeps its type) and runs them.
#   scripts/run-bench.sh [nq_bench arguments]
#   scripts/run-bench.sh --markdown [nq_bench arguments] > tables.md
# Arguments go to the benchmark binary, e.g. --rack="FX:10 20 80" or
# --benchmark_filter=MainEngine. NQ_BENCH_CPU=N pins the run to core N
# (steadier on a shared, loaded machine).
# --markdown runs every case NQ_BENCH_REPETITIONS times (default 3, each for
# NQ_BENCH_MIN_TIME seconds, default 0.2) and prints the medians as the
# Markdown tables of docs/performance.md, with the conditions of the run;
# the benchmark's own output goes to standard error. Put them into the page:
#   scripts/run-bench.sh --markdown | scripts/update-doc-tables.py docs/performance.md
NQ_BUILD="${NQ_BUILD:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build-bench}"
NQ_BUILD_TYPE=Release
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

markdown=0
if [ "${1:-}" = --markdown ]; then
    markdown=1
    shift
fi

nq_install_packages "${NQ_BUILD_PACKAGES[@]}" "${NQ_BENCH_PACKAGES[@]}" python3
nq_configure -DNQ_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release -DNQ_BUILD_TESTS=OFF -DNQ_BUILD_TOOLS=OFF >&2
cmake --build "$NQ_BUILD" --target nq_bench -j "$NQ_JOBS" >&2

run=("$NQ_BUILD/bench/nq_bench")
if [ -n "${NQ_BENCH_CPU:-}" ] && command -v taskset >/dev/null; then
    run=(taskset -c "$NQ_BENCH_CPU" "${run[@]}")
fi
[ "$markdown" = 1 ] || exec "${run[@]}" "$@"

repetitions="${NQ_BENCH_REPETITIONS:-3}"
json="$NQ_BUILD/bench-results.json"
load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
started="$(date -u '+%Y-%m-%d %H:%M UTC')"
"${run[@]}" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
    --benchmark_min_time="${NQ_BENCH_MIN_TIME:-0.2}" --benchmark_out="$json" --benchmark_out_format=json "$@" >&2
load_after="$(cut -d' ' -f1-3 /proc/loadavg)"

echo "<!-- table:conditions -->"
echo "Measured $started at $(git -C "$NQ_ROOT" rev-parse --short HEAD 2>/dev/null || echo "an unknown commit"):" \
     "Release build, 48 kHz, $(nq_machine_conditions)${NQ_BENCH_CPU:+, the benchmark pinned to core $NQ_BENCH_CPU (taskset)};" \
     "load average $load_before before and $load_after after (1, 5, 15 min);" \
     "medians of $repetitions repetitions${*:+; arguments: $*}."
echo "<!-- /table:conditions -->"
echo
python3 "$NQ_ROOT/scripts/bench-tables.py" "$json" "$NQ_ROOT/bench/references.tsv"
