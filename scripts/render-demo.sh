#!/usr/bin/env bash
# The main job: builds the plug-in and the render tool, then renders the demo
# signal (or a WAV file given as first argument) through the built VST3, as a
# host would: once in the default state (out/render.wav) and once with the
# filter-and-chorus demo preset (out/render-filter-chorus.wav).
#   scripts/render-demo.sh [INPUT.wav] [nq-render options]
# Further arguments go to the render tool (--format vst2, --rate 44100,
# --block 64, --seconds 8, --preset FILE.nqvntr, --state FILE,
# --save-state FILE, --param "Filter Type=Dual"; once built,
# build/tools/render/nq_render_artefacts/RelWithDebInfo/nq-render --help
# lists them all). NQ_JOBS sets the parallel compile jobs (default: all cores).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

nq_install_packages "${NQ_BUILD_PACKAGES[@]}" libgtest-dev
nq_configure -DNQ_BUILD_TOOLS=ON
cmake --build "$NQ_BUILD" --target NQVantor_VST3 NQVantor_VST nq_render -j "$NQ_JOBS"

mkdir -p "$NQ_ROOT/out"
args=()
if [ $# -gt 0 ] && [ -f "$1" ]; then
    args+=(--in "$1"); shift
fi

render="$NQ_BUILD/tools/render/nq_render_artefacts/${NQ_BUILD_TYPE:-RelWithDebInfo}/nq-render"
"$render" "${args[@]}" --out "$NQ_ROOT/out/render.wav" "$@"
echo
"$render" "${args[@]}" --preset "$NQ_ROOT/resources/presets/FilterChorusDemo.nqvntr" \
    --out "$NQ_ROOT/out/render-filter-chorus.wav" "$@"
