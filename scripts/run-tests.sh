#!/usr/bin/env bash
# Builds and runs every test: the unit tests and the end-to-end renders through
# the built VST3 and VST2 binaries. Extra arguments go to ctest.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

nq_install_packages "${NQ_BUILD_PACKAGES[@]}" "${NQ_TEST_PACKAGES[@]}"
nq_configure -DNQ_BUILD_TESTS=ON -DNQ_BUILD_TOOLS=ON
cmake --build "$NQ_BUILD" -j "$NQ_JOBS"

cd "$NQ_BUILD"
xvfb-run -a ctest --output-on-failure -j "$NQ_JOBS" "$@"
