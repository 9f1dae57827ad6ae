#!/usr/bin/env bash
# Re-creates the stored whole-rack renders in tests/golden from the current
# code: run it after a change that is meant to alter the sound (and only
# then), listen to or compare the new renders, and commit them with the change.
#   scripts/rebaseline-golden.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

nq_install_packages "${NQ_BUILD_PACKAGES[@]}" "${NQ_TEST_PACKAGES[@]}"
nq_configure -DNQ_BUILD_TESTS=ON -DNQ_BUILD_TOOLS=ON
cmake --build "$NQ_BUILD" -j "$NQ_JOBS" --target nq_tests

NQ_REBASELINE_GOLDEN=1 "$NQ_BUILD/tests/nq_tests" --gtest_filter='Rack/GoldenRender.*'

echo "Renders written to tests/golden; changed files:"
git -C "$NQ_ROOT" status --short -- tests/golden
