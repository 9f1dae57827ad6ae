#!/usr/bin/env bash
# Runs many headless Ardour 7.3 sessions that switch their plug-ins off and
# on between plays of the session (tools/ardour/reactivate-session.lua), each
# with a timeout, and sorts out how each one ended: passed, hung (stacks taken
# with gdb from the running process before it is killed) or crashed (stacks
# read from its core).
#
#   scripts/ardour-reactivate.sh [vst3|lv2|none] [SESSIONS] [PARALLEL]
#
# vst3 is NQ-Vantor (the RelWithDebInfo build), lv2 x42's fil4 (Debian's
# x42-plugins) as the control, none tracks without a plug-in. Environment:
# NQ_INSTANCES (6), NQ_ROUNDS (4), NQ_EXPORT_SECONDS (2), NQ_TIMEOUT (280 s),
# NQ_TRY_DIR (/tmp/nq-ardour-reactivate), and for the Lua script NQ_EXPORT
# (roll, or export for Ardour's own exporter), NQ_SWITCH (activate, or enable
# for the insert's bypass switch) and NQ_CLOSE (0 leaves the session for the
# interpreter to tear down). Each session runs in a folder of its own with
# its own HOME (which holds the plug-in's bundle and Ardour's index of it) and
# uses Ardour's "None (Dummy)" backend, so no JACK and no display are needed.
# At the end a count of the outcomes, and for every hung or crashed session
# the signal and the top frames of each thread (full stacks in its folder).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

kind="${1:-vst3}"
sessions="${2:-20}"
parallel="${3:-4}"
TRY="${NQ_TRY_DIR:-/tmp/nq-ardour-reactivate}"
TIMEOUT="${NQ_TIMEOUT:-280}"
LUA="$NQ_ROOT/tools/ardour/reactivate-session.lua"
VST3="$NQ_BUILD/NQVantor_artefacts/RelWithDebInfo/VST3/NQ-Vantor.vst3"

case "$kind" in
    vst3) [ -d "$VST3" ] || { echo "build the VST3 first (scripts/run-tests.sh)" >&2; exit 1; } ;;
    lv2) nq_install_packages x42-plugins ;;
    none) ;;
    *) echo "usage: $0 [vst3|lv2|none] [SESSIONS] [PARALLEL]" >&2; exit 2 ;;
esac
nq_install_packages ardour gdb

run="$TRY/$kind-$(date -u +%Y%m%d-%H%M%S)"
mkdir -p "$run"

# A home for one session: no first-run wizard, the export preset the Lua
# script uses (32-bit float WAV without the loudness analysis), and for the
# VST3 its bundle and Ardour's index of it.
make_home()
{
    local home="$1"
    mkdir -p "$home/.config/ardour7/export"
    touch "$home/.config/ardour7/.a7"
    cat > "$home/.config/ardour7/export/nq-float.preset" <<'PRESET'
<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="6e2b9d3a-0d4e-4b8c-9a51-6a7f3c1e5b20" name="NQ float WAV, no analysis">
  <ExportFormat id="20b4ab09-6452-4cb3-bd66-b921cdbd2942"/>
  <ExportFilename>
    <Folder relative="1" path="export"/>
    <Field name="timespan" enabled="1"/>
  </ExportFilename>
</ExportPreset>
PRESET
    if [ "$kind" = vst3 ]; then
        mkdir -p "$home/.vst3"
        cp -a "$VST3" "$home/.vst3/"
        HOME="$home" VST3_PATH="$home/.vst3" LD_LIBRARY_PATH=/usr/lib/ardour7 \
            /usr/lib/ardour7/ardour-vst3-scanner -f "$home/.vst3/NQ-Vantor.vst3" > "$home/scan.log" 2>&1
        ls "$home"/.cache/ardour7/vst/*.v3i > /dev/null 2>&1 ||
            { echo "Ardour's scanner did not index the plug-in: $home/scan.log" >&2; return 1; }
    fi
}

# The threads of interest in a stacks file, one line each ("Thread N
# name: frame < caller < ..."), libc's abort and malloc frames left out: the
# thread that took the signal (a core's thread 1), every thread with a frame of
# the plug-in's or JUCE's, and the thread running the Lua script.
top_frames()
{
    awk 'function flush() { if (t != "" && (t ~ /^Thread 1[^0-9]/ || keep)) print t " " f }
         /^Thread [0-9]+ /{ flush(); t = $0; sub(/ \(Thread 0x[0-9a-f]+ \(LWP [0-9]+\)\)/, "", t); f = ""; n = 0; keep = 0; next }
         /^#[0-9]+ / {
             if ($0 ~ /juce::|NQVantor|NQ-Vantor|LuaState::/) keep = 1
             line = $0; sub(/^#[0-9]+ +(0x[0-9a-f]+ in )?/, "", line); sub(/ \(.*$/, "", line)
             if (n < 6 && line !~ /^(__pthread_kill|__GI_raise|__GI_abort|__libc_message|malloc_printerr|_int_free|_int_malloc|__malloc_assert|munmap_chunk|__GI___libc_free|__GI___libc_malloc|unlink_chunk|malloc_consolidate)/) { f = f (n ? " < " : "") line; n++ }
         }
         END { flush() }' "$1"
}

one_session()
{
    local i="$1" dir="$run/s$i"
    mkdir -p "$dir"
    make_home "$dir/home" || { echo "s$i setup-failed" > "$dir/outcome"; return; }
    (
        cd "$dir"
        ulimit -c unlimited
        export HOME="$dir/home" VST3_PATH="$dir/home/.vst3" GSETTINGS_BACKEND=memory
        export NQ_SESSION_DIR="$dir/session" NQ_PLUGIN="$kind"
        exec ardour7-lua "$LUA" > "$dir/log" 2>&1
    ) &
    local pid=$! waited=0
    while kill -0 "$pid" 2> /dev/null && [ "$waited" -lt "$TIMEOUT" ]; do
        sleep 1
        waited=$((waited + 1))
    done
    if kill -0 "$pid" 2> /dev/null; then
        # ardour7-lua is a shell script that execs luasession: the same PID.
        gdb -p "$pid" -batch -ex 'thread apply all bt' > "$dir/stacks" 2>&1 || true
        kill -9 "$pid" 2> /dev/null || true
        wait "$pid" 2> /dev/null || true
        echo "s$i hung after '$(tail -1 "$dir/log" | cut -c1-80)'" > "$dir/outcome"
        return
    fi
    local rc=0
    wait "$pid" 2> /dev/null || rc=$?
    if [ "$rc" -eq 0 ] && grep -q "^.* done: " "$dir/log"; then
        echo "s$i passed" > "$dir/outcome"
        rm -rf "$dir/home" "$dir/session"
        return
    fi
    if [ -f "$dir/core" ]; then
        gdb -batch -ex 'thread apply all bt' /usr/lib/ardour7/luasession "$dir/core" > "$dir/stacks" 2>&1 || true
        rm -f "$dir/core"
    fi
    local last
    last=$(grep "^[0-9][0-9]:[0-9][0-9]:[0-9][0-9] " "$dir/log" | tail -1 | cut -c10-60)
    echo "s$i crashed (exit $rc) after '$last'" > "$dir/outcome"
}

echo "$sessions sessions ($kind, ${NQ_INSTANCES:-6} instances, ${NQ_ROUNDS:-4} rounds), $parallel at a time: $run"
for i in $(seq 1 "$sessions"); do
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do sleep 0.5; done
    one_session "$i" 2> /dev/null &
done
wait

passed=$(cat "$run"/s*/outcome | grep -c " passed" || true)
hung=$(cat "$run"/s*/outcome | grep -c " hung" || true)
crashed=$(cat "$run"/s*/outcome | grep -c " crashed" || true)
echo "$kind: $sessions sessions, $passed passed, $hung hung, $crashed crashed" > "$run/summary"
for f in "$run"/s*/stacks; do
    [ -f "$f" ] || continue
    echo "--- $(cat "$(dirname "$f")/outcome")" >> "$run/summary"
    grep -m1 "received signal\|terminated with signal" "$f" >> "$run/summary" || true
    top_frames "$f" >> "$run/summary"
done
cat "$run/summary"
