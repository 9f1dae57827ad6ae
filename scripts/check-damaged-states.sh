#!/usr/bin/env bash
# Loads damaged state chunks into a running instance of the built plug-in, as a
# host does with a corrupted project or preset: 10,000 per format (VST3 and
# VST2) by default, from the host thread and then from a second thread while
# audio runs. Checks for crashes, NaN or infinite samples and samples at or
# beyond the clip, and that the default state afterwards sounds like the
# default state. On the host thread the editor is opened on every 25th state
# (NQ_EDITOR_EVERY, 0 never): it must neither crash nor keep the message
# thread busy, and the state it leaves must hold no NaN or infinity. Every
# 50th state is hostile text that must be refused whole (entities, nesting
# openings 100,000 deep, floods of 100,000 and 200,000 attributes, an
# attribute named twice), and on the host thread every fifth state the
# plug-in read back is loaded again and must come back unchanged. The
# states run in batches of 500 (one seed each), so a crash costs only its
# batch and is counted apart.
#   scripts/check-damaged-states.sh [COUNT] [more nq-render damaged-states arguments]
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

nq_install_packages "${NQ_BUILD_PACKAGES[@]}" libgtest-dev
nq_configure -DNQ_BUILD_TOOLS=ON
cmake --build "$NQ_BUILD" --target NQVantor_VST3 NQVantor_VST nq_render -j "$NQ_JOBS"

count=10000
if [ $# -gt 0 ] && [[ "$1" =~ ^[0-9]+$ ]]; then
    count="$1"; shift
fi
batch=500
editorEvery="${NQ_EDITOR_EVERY:-25}"

render="$NQ_BUILD/tools/render/nq_render_artefacts/${NQ_BUILD_TYPE:-RelWithDebInfo}/nq-render"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
status=0

for thread in host second; do
    for format in vst3 vst2; do
        loaded=0; failed=0; crashed=0; mismatched=0; editorFailed=0; seed=0
        editorArgs=()
        [ "$thread" = host ] && editorArgs=(--editor-every "$editorEvery")
        while [ "$loaded" -lt "$count" ]; do
            seed=$((seed + 1))
            n=$((count - loaded < batch ? count - loaded : batch))
            if xvfb-run -a "$render" damaged-states --format "$format" --thread "$thread" --count "$n" \
                    --seed "$seed" "${editorArgs[@]}" "$@" > "$log" 2>&1; then
                :
            elif grep -q "Damaged-state check FAILED" "$log"; then
                grep -E "^damaged state|^Failed states|^Default state|^Editor opened" "$log"
                if grep -q "^Editor opened: .* [1-9][0-9]* failed" "$log"; then
                    editorFailed=$((editorFailed + 1))
                elif grep -q "^Failed states:  0 " "$log"; then
                    mismatched=$((mismatched + 1))
                else
                    failed=$((failed + 1))
                fi
            else
                crashed=$((crashed + 1))
                echo "$format, $thread thread, seed $seed: crashed ($(tail -n 1 "$log"))"
            fi
            loaded=$((loaded + n))
        done
        echo "== $format, $thread thread: $loaded states in $seed batches; batches with NaN/clip: $failed," \
             "with a different default state: $mismatched, with an editor that failed: $editorFailed, crashed: $crashed"
        [ $((failed + mismatched + editorFailed + crashed)) -eq 0 ] || status=1
    done
done
exit $status
