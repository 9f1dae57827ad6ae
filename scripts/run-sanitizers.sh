#!/usr/bin/env bash
# Builds and tests under the sanitizers, each in a build folder of its own:
#   scripts/run-sanitizers.sh [asan|tsan]
#   build-asan/  AddressSanitizer (with leak detection) and
#                UndefinedBehaviorSanitizer (NQ_SANITIZE): the whole suite,
#                unit tests and renders through both binaries
#   build-tsan/  ThreadSanitizer (NQ_SANITIZE_THREAD): the tests that run
#                threads against each other, the state stress test among them
# Any sanitizer report fails the run. "asan" or "tsan" as first argument runs
# only that build.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

which="${1:-all}"
nq_install_packages "${NQ_BUILD_PACKAGES[@]}" "${NQ_TEST_PACKAGES[@]}"

# Tests whose threads meet the message thread or each other.
NQ_THREADED_TESTS="StateThreading.*:FxEngineHandler.RackOrders*:FxDataHandler.ListsReachTheAudioThreadComplete"
NQ_THREADED_TESTS+=":*Thread*:*Concurren*"
# The scope shown while audio plays: the audio thread's hand-over to the display.
NQ_THREADED_TESTS+=":TriggeredScope.ShowsTheScopeWhileAnAudioThreadPlays"
# Editor edits and displays on the message thread while a host thread saves
# and loads: the instance's guard keeps them apart.
NQ_THREADED_TESTS+=":EditorEditGuard.*:StateCallWithEditor.*"

if [ "$which" = all ] || [ "$which" = asan ]; then
    echo "== AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/)"
    NQ_BUILD="$NQ_ROOT/build-asan"
    nq_configure -DNQ_SANITIZE=ON -DNQ_BUILD_TESTS=ON -DNQ_BUILD_TOOLS=ON
    cmake --build "$NQ_BUILD" -j "$NQ_JOBS"
    (
        cd "$NQ_BUILD"
        export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0"
        export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
        xvfb-run -a ctest --output-on-failure -j "$NQ_JOBS"
    )
fi

if [ "$which" = all ] || [ "$which" = tsan ]; then
    echo "== ThreadSanitizer (build-tsan/)"
    NQ_BUILD="$NQ_ROOT/build-tsan"
    nq_configure -DNQ_SANITIZE_THREAD=ON -DNQ_BUILD_TESTS=ON -DNQ_BUILD_TOOLS=OFF
    cmake --build "$NQ_BUILD" -j "$NQ_JOBS" --target nq_tests
    (
        cd "$NQ_BUILD"
        export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$NQ_ROOT/scripts/tsan.supp"
        xvfb-run -a tests/nq_tests --gtest_filter="$NQ_THREADED_TESTS"
    )
fi
