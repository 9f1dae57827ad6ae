#!/usr/bin/env bash
# Measures what keeping the editor open costs, as a host runs it (under Xvfb):
# the default state and full racks (every effect type, one modulator of every
# kind, the control sequencer running), each at scale 1 and 2, with the demo
# signal playing and silent; three runs per case, the medians in a table.
#   scripts/editor-cost.sh [SECONDS] [--refresh-hz HZ] [--markdown]
#     SECONDS: measuring time per run, default 10. --refresh-hz gives Xvfb's
#     screen a refresh rate as a monitor reports one (Xvfb reports none, and
#     JUCE then ticks window frames at 100 Hz); the table says which it was.
#     --markdown prints the table of docs/editor-cost.md with the conditions
#     of the run instead (put it into the page with
#     scripts/update-doc-tables.py docs/editor-cost.md).
# One case by hand: nq-render --editor-cost SECONDS [--state F] [--preset F]
# [--scale S] [--silent] [--refresh-hz HZ] (see nq-render --help).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

seconds=10
refresh=()
markdown=0
while [ $# -gt 0 ]; do
    case "$1" in
        --refresh-hz) refresh=(--refresh-hz "$2"); shift 2 ;;
        --markdown) markdown=1; shift ;;
        *) seconds="$1"; shift ;;
    esac
done
nq_install_packages "${NQ_BUILD_PACKAGES[@]}" libgtest-dev libx11-dev libxrandr-dev xvfb xauth
nq_configure -DNQ_BUILD_TOOLS=ON >&2
cmake --build "$NQ_BUILD" --target NQVantor_VST3 nq_render -j "$NQ_JOBS" >&2

render="$NQ_BUILD/tools/render/nq_render_artefacts/${NQ_BUILD_TYPE:-RelWithDebInfo}/nq-render"
full="$NQ_ROOT/tools/render/EditorCostFullRacks.nqvntr"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

row()
{
    if [ "$markdown" = 1 ]; then
        printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' "$@"
    else
        printf '%-8s %-5s %-8s %8s %8s %8s %8s %8s %8s %8s %8s\n' "$@"
    fi
}

hz="${refresh[1]:-100}"
load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
started="$(date -u '+%Y-%m-%d %H:%M UTC')"
if [ "$markdown" = 1 ]; then
    echo "<!-- table:editor-cost-$hz -->"
    row state scale audio "message thread %" "host alone %" "other threads %" "wake-ups/s" "host alone wake-ups/s" \
        paints "painted-area share" "first picture ms"
    echo "|---|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|"
else
    row state scale audio "msg %" "host %" "other %" "wake/s" "host w/s" paints area first-ms
fi
rates=()
for state in default full; do
    for scale in 1 2; do
        for audio in playing silent; do
            args=(--editor-cost "$seconds" --scale "$scale" "${refresh[@]}")
            [ "$state" = full ] && args+=(--preset "$full")
            [ "$audio" = silent ] && args+=(--silent)
            runs=()
            for run in 1 2 3; do
                rm -rf "$home"/* "$home"/.config
                runs+=("$(HOME="$home" XDG_CONFIG_HOME="$home/.config" \
                    xvfb-run -a -s "-screen 0 4800x3200x24" "$render" "${args[@]}" 2>/dev/null)")
            done
            figure() { for r in "${runs[@]}"; do sed -n "s/^$1: //p" <<< "$r"; done | median; }
            row "$state" "$scale" "$audio" \
                "$(figure message-thread-cpu-percent)" "$(figure host-message-thread-cpu-percent)" \
                "$(figure other-threads-cpu-percent)" \
                "$(figure message-thread-wakeups-per-second)" "$(figure host-message-thread-wakeups-per-second)" \
                "$(figure paints)" "$(figure painted-area-share)" "$(figure first-picture-ms)"
            rates+=("$(sed -n 's/^display-refresh-hz: //p' <<< "${runs[0]}")")
        done
    done
done

load_after="$(cut -d' ' -f1-3 /proc/loadavg)"
if [ "$markdown" = 1 ]; then
    echo "<!-- /table:editor-cost-$hz -->"
    echo
    echo "<!-- table:editor-cost-$hz-conditions -->"
    echo "Measured $started at $(git -C "$NQ_ROOT" rev-parse --short HEAD 2>/dev/null || echo "an unknown commit"):" \
         "VST3, ${seconds} s a run, medians of three runs; frames: ${rates[0]};" \
         "$(nq_machine_conditions), load average $load_before before and $load_after after (1, 5, 15 min)."
    echo "<!-- /table:editor-cost-$hz-conditions -->"
else
    echo "frames: ${rates[0]}"
fi
