#!/usr/bin/env bash
# Builds the VST3 and the render tool, opens the plug-in's editor through the
# render tool's host as a DAW would (under Xvfb) and writes its picture to
# out/editor.png.
#   scripts/snapshot.sh [--preset FILE.nqvntr] [--state FILE] [--scale S] [--playing] [--block N] [--out FILE.png]
# --scale S has the host size the window to S x 1160 by 760 (0.55 to 4).
# --playing plays the demo signal in real time (host blocks of N samples,
# default 512) while the editor is open, so live displays show their traces.
# The editor runs with a temporary home folder, so the snapshot neither reads
# nor changes the user's settings (window size, preset folders). A state or
# preset whose trigseq child has A6_a0="1" opens the control sequencer's
# window half a second after the editor is built, so the snapshot (taken
# after 1.5 s) shows it.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

out="$NQ_ROOT/out/editor.png"
args=()
while [ $# -gt 0 ]; do
    case "$1" in
        --preset|--state)
            [ $# -ge 2 ] || { echo "snapshot.sh: $1 needs a file" >&2; exit 2; }
            args+=("$1" "$(realpath "$2")"); shift 2 ;;
        --scale|--block)
            [ $# -ge 2 ] || { echo "snapshot.sh: $1 needs a number" >&2; exit 2; }
            args+=("$1" "$2"); shift 2 ;;
        --playing)
            args+=(--playing); shift ;;
        --out)
            [ $# -ge 2 ] || { echo "snapshot.sh: --out needs a file" >&2; exit 2; }
            out="$(realpath -m "$2")"; shift 2 ;;
        -h|--help)
            sed -n '2,14p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *)
            echo "snapshot.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done

nq_install_packages "${NQ_BUILD_PACKAGES[@]}" libgtest-dev libx11-dev xvfb xauth
nq_configure -DNQ_BUILD_TOOLS=ON
cmake --build "$NQ_BUILD" --target NQVantor_VST3 nq_render -j "$NQ_JOBS"

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$(dirname "$out")"

render="$NQ_BUILD/tools/render/nq_render_artefacts/${NQ_BUILD_TYPE:-RelWithDebInfo}/nq-render"
HOME="$home" XDG_CONFIG_HOME="$home/.config" \
    xvfb-run -a -s "-screen 0 4800x3200x24" "$render" --editor-snapshot "$out" "${args[@]}"
