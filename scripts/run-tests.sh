#!/usr/bin/env bash
# Builds and runs every test: the unit tests and the end-to-end renders through
# the built VST3 and VST2 binaries, then the external plug-in validators on
# both binaries when ../shared/validators exists (scripts/validate.sh --quick).
#   scripts/run-tests.sh [ctest arguments, e.g. -R Golden]
# Extra arguments go to ctest; with them (a subset of the tests) the validators
# run only when NQ_VALIDATE=1. NQ_VALIDATE=0 skips them always. NQ_JOBS sets
# the parallel compile and test jobs (default: all cores).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

nq_install_packages "${NQ_BUILD_PACKAGES[@]}" "${NQ_TEST_PACKAGES[@]}"
nq_configure -DNQ_BUILD_TESTS=ON -DNQ_BUILD_TOOLS=ON
cmake --build "$NQ_BUILD" -j "$NQ_JOBS"

cd "$NQ_BUILD"
xvfb-run -a ctest --output-on-failure -j "$NQ_JOBS" "$@"

if [ "${NQ_VALIDATE:-$([ $# -eq 0 ] && echo 1 || echo 0)}" = 1 ]; then
    bash "$NQ_ROOT/scripts/validate.sh" --quick
else
    echo "Plug-in validation: skipped (NQ_VALIDATE=1 runs it with a subset of the tests)"
fi
