#!/usr/bin/env bash
# Builds the benchmarks in Release (in their own build folder, so the test
# build keeps its type) and runs them. Arguments go to the benchmark binary,
# e.g. --rack="FX:10 20 80" or --benchmark_filter=MainEngine.
# NQ_BENCH_CPU=N pins the run to core N (steadier on a shared, loaded machine).
NQ_BUILD="${NQ_BUILD:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build-bench}"
NQ_BUILD_TYPE=Release
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

nq_install_packages "${NQ_BUILD_PACKAGES[@]}" "${NQ_BENCH_PACKAGES[@]}"
nq_configure -DNQ_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release -DNQ_BUILD_TESTS=OFF -DNQ_BUILD_TOOLS=OFF
cmake --build "$NQ_BUILD" --target nq_bench -j "$NQ_JOBS"

if [ -n "${NQ_BENCH_CPU:-}" ] && command -v taskset >/dev/null; then
    exec taskset -c "$NQ_BENCH_CPU" "$NQ_BUILD/bench/nq_bench" "$@"
fi
exec "$NQ_BUILD/bench/nq_bench" "$@"
