#!/usr/bin/env bash
# Loads damaged state chunks into a running instance of the built plug-in, as a
# host does with a corrupted project or preset: 10,000 per format (VST3 and
# VST2) by default, from the host thread and then from a second thread while
# audio runs. Checks for crashes, NaN or infinite samples and samples beyond
# the clip, and that the default state afterwards sounds like the default
# state. Usage: check-damaged-states.sh [COUNT] [more nq-render arguments]
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

nq_install_packages "${NQ_BUILD_PACKAGES[@]}" libgtest-dev
nq_configure -DNQ_BUILD_TOOLS=ON
cmake --build "$NQ_BUILD" --target NQVantor_VST3 NQVantor_VST nq_render -j "$NQ_JOBS"

count=10000
if [ $# -gt 0 ] && [[ "$1" =~ ^[0-9]+$ ]]; then
    count="$1"; shift
fi

render="$NQ_BUILD/tools/render/nq_render_artefacts/${NQ_BUILD_TYPE:-RelWithDebInfo}/nq-render"
status=0
for thread in host second; do
    for format in vst3 vst2; do
        echo "== $format, $thread thread, $count states"
        xvfb-run -a "$render" damaged-states --format "$format" --thread "$thread" --count "$count" "$@" || status=1
        echo
    done
done
exit $status
