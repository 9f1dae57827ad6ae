#!/usr/bin/env bash
# Reproduces the host table in docs/hosts.md on a Debian 12 machine without a
# desktop: the render tool's host checks, and Ardour opening a saved session
# that holds the plug-in under Xvfb (is the session modified on opening?).
#
#   scripts/try-hosts.sh render    the render tool's checks (both formats)
#   scripts/try-hosts.sh ardour    Ardour 7.3 with the VST3: save, reopen, title
#   scripts/try-hosts.sh ardour-reactivate [SESSIONS]
#                                  headless Ardour sessions switching six
#                                  instances off and on between rolls, with
#                                  x42's fil4 and no plug-in as controls
#                                  (scripts/ardour-reactivate.sh)
#   scripts/try-hosts.sh all       render and ardour (the default)
#
# The hosts are installed here when they are missing; they are tools for
# trying, not project dependencies. Ardour gets a home of its own under
# $NQ_TRY_DIR (default /tmp/nq-try-hosts), so the user's settings and plug-in
# caches are left alone. The Ardour steps click its dialogs at fixed places on
# a 1920 x 1200 screen: they are made for the Xvfb screen started here.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

what="${1:-all}"
TRY="${NQ_TRY_DIR:-/tmp/nq-try-hosts}"
RENDER="$NQ_BUILD/tools/render/nq_render_artefacts/RelWithDebInfo/nq-render"
VST3="$NQ_BUILD/NQVantor_artefacts/RelWithDebInfo/VST3/NQ-Vantor.vst3"
PRESET="$NQ_ROOT/tools/render/EditorCostFullRacks.nqvntr"
mkdir -p "$TRY"

render_checks()
{
    nq_install_packages xvfb xauth
    [ -x "$RENDER" ] || { echo "build nq-render first (scripts/run-tests.sh)" >&2; exit 1; }
    export HOME="$TRY/render-home"
    mkdir -p "$HOME"
    for format in vst3 vst2; do
        xvfb-run -a "$RENDER" host-notifications --format "$format" | grep -v "^Attempting\|^Creating\|^Initialising\|VST UI"
        xvfb-run -a "$RENDER" host-notifications --format "$format" --preset "$PRESET" |
            grep -v "^Attempting\|^Creating\|^Initialising\|VST UI"
        xvfb-run -a "$RENDER" reactivate --format "$format" --cycles 200 --preset "$PRESET" | tail -2
    done
}

# The first window whose name matches, or nothing.
window_named() { xdotool search --name "$1" 2>/dev/null | head -1 || true; }

# Opens $1/$2.ardour, answers the start-up dialogs, waits for the session to
# settle and prints the editor window's title: a leading "*" means modified.
# With "save" as $3 the session is then saved and Ardour quits.
ardour_open()
{
    local dir="$1" name="$2" title="" w
    (ardour "$dir/$name.ardour" > "$TRY/ardour-$name.log" 2>&1 &)
    for i in $(seq 1 90); do
        sleep 1
        title=$(xdotool search --name " - Ardour" getwindowname %@ 2>/dev/null | head -1 || true)
        [ -n "$title" ] && break
        if [ -n "$(window_named "Missing Plugins")" ]; then
            echo "Ardour did not find the plug-in (its index is stale): run Window > Plugin Manager > Discover" >&2
            break
        fi
        if [ "$i" -gt 8 ]; then
            # "Engine I/O device has changed": OK; the audio set-up: JACK, Connect.
            xdotool mousemove 1131 640 click 1 > /dev/null 2>&1 || true
            if [ -n "$(window_named "Audio/MIDI Setup")" ]; then
                xdotool mousemove 967 458 click 1; sleep 1; xdotool mousemove 919 480 click 1; sleep 1
                xdotool mousemove 1247 760 click 1
            fi
        fi
    done
    sleep 20
    title=$(xdotool search --name " - Ardour" getwindowname %@ 2>/dev/null | head -1 || true)
    echo "Ardour, $name: window title after opening: '$title'"
    w=$(window_named " - Ardour")
    if [ "${3:-}" = save ] && [ -n "$w" ]; then
        xdotool key --window "$w" ctrl+s; sleep 3
        xdotool key --window "$w" ctrl+q; sleep 6
    fi
    local pid
    pid=$(pgrep -f "ardour-7.*$dir/$name.ardour" || true)
    [ -n "$pid" ] && kill $pid
    sleep 2
}

ardour_checks()
{
    nq_install_packages ardour jackd2 xvfb xdotool imagemagick
    [ -d "$VST3" ] || { echo "build the VST3 first (scripts/run-tests.sh)" >&2; exit 1; }

    export HOME="$TRY/ardour-home"
    rm -rf "$HOME" "$TRY/sessions"
    mkdir -p "$HOME/.config/ardour7" "$HOME/vst3" "$TRY/sessions"
    touch "$HOME/.config/ardour7/.a7" # no first-run wizard
    cp -r "$VST3" "$HOME/vst3/"
    export VST3_PATH="$HOME/vst3"
    LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -q -f "$HOME/vst3/NQ-Vantor.vst3"

    local display=":$((90 + RANDOM % 100))"
    Xvfb "$display" -screen 0 1920x1200x24 > "$TRY/xvfb.log" 2>&1 &
    local xvfb=$!
    sleep 1
    export DISPLAY="$display"
    jackd -r -d dummy -r 48000 -p 512 > "$TRY/jackd.log" 2>&1 &
    local jack=$!
    sleep 2

    # Two sessions made headless with Ardour's Lua session tool: one track
    # with the plug-in, and the same without it as the control.
    for with in 1 0; do
        local name=$([ $with = 1 ] && echo withplugin || echo control)
        cat > "$TRY/make-$name.lua" <<EOF
AudioEngine:set_backend ("None (Dummy)", "", "")
AudioEngine:start (false)
local s = create_session ("$TRY/sessions/$name", "$name", 48000)
local t = s:new_audio_track (2, 2, nil, 1, "Audio", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, true):front ()
if $with == 1 then
  local p = ARDOUR.LuaAPI.new_plugin (s, "NQ-Vantor", ARDOUR.PluginType.VST3, "")
  assert (not p:isnil (), "NQ-Vantor not found")
  t:add_processor_by_index (p, 0, nil, true)
end
s:save_state ("", false, false, false, false, false)
close_session ()
EOF
        ardour7-lua "$TRY/make-$name.lua" > "$TRY/make-$name.log" 2>&1 || true
        # Saved once in the GUI (the engine there is JACK), then reopened twice.
        ardour_open "$TRY/sessions/$name" "$name" save
        ardour_open "$TRY/sessions/$name" "$name" save
        ardour_open "$TRY/sessions/$name" "$name"
    done

    kill $jack $xvfb 2> /dev/null || true
}

case "$what" in
    render) render_checks ;;
    ardour) ardour_checks ;;
    ardour-reactivate)
        for kind in vst3 lv2 none; do
            NQ_TRY_DIR="$TRY/reactivate" bash "$NQ_ROOT/scripts/ardour-reactivate.sh" "$kind" "${2:-100}" 5 | tail -1
        done ;;
    all) render_checks; ardour_checks ;;
    *) echo "usage: $0 [render|ardour|ardour-reactivate [SESSIONS]|all]" >&2; exit 2 ;;
esac
