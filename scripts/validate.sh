#!/usr/bin/env bash
# Validates the built VST3 and VST2 binaries with the external validators in
# ../shared/validators (pluginval and Steinberg's VST3 validator), as hosts
# and plug-in makers check a plug-in. Says "skipped" when that folder is absent.
#
#   scripts/validate.sh [RUNS]   the shuffled, repeated form: RUNS (default 3)
#                                runs per format of pluginval at strictness 10
#                                with --repeat 10 --randomise, then the VST3
#                                validator's extensive tests
#   scripts/validate.sh --quick  the test command's step: per format one
#                                strictness-10 run without the editor and one
#                                with it (under Xvfb), then the VST3 validator
#   scripts/validate.sh --all-units [RUNS]
#                                the shuffled, repeated form on the validation
#                                plug-ins (build/validation-plugins/), which
#                                start with every unit type in the effect rack
#                                so the validators drive every engine
#
# The quick check ends with one shuffled, repeated run per format on the
# validation plug-ins.
# Logs go to build/validation/. Exits non-zero on any failed test or crash.
# A run still going after NQ_VALIDATE_HANG_SECONDS (default 540, under
# pluginval's own 600 s limit for one test) is taken as hung: the stacks of
# its threads go to its log folder as <check>.stacks (when gdb is installed)
# before it is ended, so a hang can be told apart from a slow machine.
# A failure is taken as the plug-in's until the stacks show otherwise.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

mode=repeated
runs=3
case "${1:-}" in
    --quick) mode=quick ;;
    --all-units)
        mode=all-units
        runs="${2:-3}"
        ;;
    "") ;;
    *) runs="$1" ;;
esac

validators="${NQ_VALIDATORS:-$NQ_ROOT/../shared/validators}"
if [ ! -x "$validators/pluginval" ] || [ ! -x "$validators/vst3-validator" ]; then
    echo "Plug-in validation: skipped ($validators not found)"
    exit 0
fi
validators="$(cd "$validators" && pwd)"

nq_install_packages "${NQ_BUILD_PACKAGES[@]}" "${NQ_VALIDATOR_PACKAGES[@]}"
if [ ! -f "$NQ_BUILD/CMakeCache.txt" ] || ! grep -q "^NQ_BUILD_TESTS:BOOL=ON" "$NQ_BUILD/CMakeCache.txt"; then
    nq_configure -DNQ_BUILD_TESTS=ON -DNQ_BUILD_TOOLS=ON
fi
cmake --build "$NQ_BUILD" -j "$NQ_JOBS" --target NQVantor_VST3 NQVantor_VST nq_validation_VST3 nq_validation_VST
nq_plugin_binaries
all_units_vst3="$NQ_BUILD/validation-plugins/NQ-Vantor.vst3"
all_units_vst2="$NQ_BUILD/validation-plugins/libNQ-Vantor.so"

logs="$NQ_BUILD/validation"
mkdir -p "$logs"
failures=0

hang_seconds="${NQ_VALIDATE_HANG_SECONDS:-540}"

# The processes started by process $1, at any depth.
descendants()
{
    local child
    for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
        echo "$child"
        descendants "$child"
    done
}

# Writes the stacks of every validator process under process $1 to file $2,
# then ends the whole tree.
end_hung_run()
{
    local pids pid
    pids="$1 $(descendants "$1")"
    echo "Stacks of the validator processes after ${hang_seconds}s:" >"$2"

    if command -v gdb >/dev/null; then
        for pid in $pids; do
            case "$(ps -o comm= -p "$pid" 2>/dev/null)" in
                pluginval|vst3-validator)
                    echo "== process $pid" >>"$2"
                    gdb -p "$pid" -batch -ex 'thread apply all bt' >>"$2" 2>&1 || true ;;
            esac
        done
    else
        echo "(gdb is not installed: no stacks)" >>"$2"
    fi

    kill -KILL $pids 2>/dev/null || true
}

# Runs one validation with its log in $logs/$1.log and reports it in one line.
# A failed check fails at once: a check that passes only now and then hides a
# race, and a retry would hide it too.
run_check()
{
    local name="$1"; shift
    local log="$logs/$name.log" start=$SECONDS status=0 hung=0
    rm -f "$logs/$name.stacks"

    "$@" >"$log" 2>&1 &
    local pid=$!
    while kill -0 "$pid" 2>/dev/null; do
        if [ $((SECONDS - start)) -ge "$hang_seconds" ]; then
            hung=1
            end_hung_run "$pid" "$logs/$name.stacks"
            break
        fi
        sleep 1
    done
    wait "$pid" || status=$?

    local verdict="passed"
    if [ $hung -ne 0 ]; then
        verdict="FAILED (hung after ${hang_seconds}s; stacks: $logs/$name.stacks)"
        status=1
    elif [ $status -gt 128 ]; then
        verdict="FAILED (crashed: signal $((status - 128)))"
    elif [ $status -ne 0 ]; then
        verdict="FAILED (exit code $status)"
    elif grep -q "tests failed" "$log" && ! grep -q " 0 tests failed" "$log"; then
        verdict="FAILED (see the log)"
        status=1
    fi

    printf '%-34s %s in %ds\n' "$name" "$verdict" $((SECONDS - start))
    if [ $status -ne 0 ]; then
        failures=$((failures + 1))
        grep -E "FAILED|!!!|Error|error:|failed" "$log" | head -20 || true
        echo "  log: $log"
    fi
}

pluginval=("$validators/pluginval" --strictness-level 10 --timeout-ms 600000)

shuffled=(--skip-gui-tests --repeat 10 --randomise)

for format in vst3 vst2; do
    plugin="$NQ_VST3_BUNDLE" all_units="$all_units_vst3"
    [ "$format" = vst2 ] && plugin="$NQ_VST2_LIBRARY" all_units="$all_units_vst2"

    case "$mode" in
        quick)
            run_check "pluginval.$format" "${pluginval[@]}" --skip-gui-tests --validate "$plugin"
            run_check "pluginval.$format.editor" xvfb-run -a "${pluginval[@]}" --validate "$plugin"
            run_check "pluginval.$format.all-units" "${pluginval[@]}" "${shuffled[@]}" --validate "$all_units"
            ;;
        all-units)
            for run in $(seq 1 "$runs"); do
                run_check "pluginval.$format.all-units.$run" "${pluginval[@]}" "${shuffled[@]}" --validate "$all_units"
            done
            ;;
        *)
            for run in $(seq 1 "$runs"); do
                run_check "pluginval.$format.shuffled.$run" "${pluginval[@]}" "${shuffled[@]}" --validate "$plugin"
            done
            ;;
    esac
done

run_check "vst3-validator" "$validators/vst3-validator" -e "$NQ_VST3_BUNDLE"
if [ "$mode" = all-units ]; then
    run_check "vst3-validator.all-units" "$validators/vst3-validator" -e "$all_units_vst3"
fi

if [ $failures -ne 0 ]; then
    echo "Plug-in validation: $failures check(s) failed"
    exit 1
fi
echo "Plug-in validation: all checks passed"
