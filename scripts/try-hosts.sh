#!/usr/bin/env bash
# Reproduces the host table in docs/hosts.md on a Debian 12 machine without a
# desktop: the render tool's host checks, and Ardour, Qtractor and Audacity
# under Xvfb with the built plug-ins (sessions reopened unmodified, typed
# preset names, exports measured, switching off and on).
#
#   scripts/try-hosts.sh render    the render tool's checks (both formats)
#   scripts/try-hosts.sh ardour    Ardour 7.3 with the VST3: save, reopen, title;
#                                  the plug-in window's corner dragged inward
#   scripts/try-hosts.sh ardour-corner [vst3|vst2]
#                                  that drag alone, with the editor opening at
#                                  100 % and at 50 %
#   scripts/try-hosts.sh ardour-reopen [vst3|vst2]
#                                  the session in ../shared/repro/ardour-reopen
#                                  ($NQ_REPRO) reopened in Ardour, plug-in
#                                  window open and closed, both formats (the
#                                  VST2 session made from it): title, values
#                                  and a render of the state before and after
#   scripts/try-hosts.sh ardour-reactivate [SESSIONS]
#                                  headless Ardour sessions switching six
#                                  instances off and on between rolls, with
#                                  x42's fil4 and no plug-in as controls
#                                  (scripts/ardour-reactivate.sh)
#   scripts/try-hosts.sh qtractor  Qtractor 0.9.31 with the VST2: editor, typed
#                                  preset name, save, reopen, title
#   scripts/try-hosts.sh audacity [other]
#                                  Audacity 3.2.4 with the VST2 as a real-time
#                                  effect: exports measured, typed preset name;
#                                  with "other", another vendor's VST2 plug-ins
#                                  (Debian's dragonfly-reverb-vst, unpacked)
#                                  beside it, listed before it in the menu
#   scripts/try-hosts.sh all       render, ardour, ardour-reopen, qtractor and audacity
#                                  (the default)
#
# The hosts are installed here when they are missing; they are tools for
# trying, not project dependencies. Ardour gets a home of its own under
# $NQ_TRY_DIR (default /tmp/nq-try-hosts), so the user's settings and plug-in
# caches are left alone; its first start there indexes the plug-in (its Lua
# session tool finds only what the GUI has indexed). The Ardour steps click
# its dialogs at places measured from each dialog's corner, so they follow
# the dialog wherever it opens.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

what="${1:-all}"
TRY="${NQ_TRY_DIR:-/tmp/nq-try-hosts}"
RENDER="$NQ_BUILD/tools/render/nq_render_artefacts/RelWithDebInfo/nq-render"
VST3="$NQ_BUILD/NQVantor_artefacts/RelWithDebInfo/VST3/NQ-Vantor.vst3"
PRESET="$NQ_ROOT/tools/render/EditorCostFullRacks.nqvntr"
REPRO="${NQ_REPRO:-$NQ_ROOT/../shared/repro/ardour-reopen}"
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
            ardour_engine
            ardour_notice_ok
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

VST2="$NQ_BUILD/NQVantor_artefacts/RelWithDebInfo/VST/libNQ-Vantor.so"

# An Xvfb screen of 1920 x 1200 of our own ($NQ_TRY_DISPLAY, or a random one);
# sets DISPLAY and try_xvfb.
try_xvfb()
{
    local display="${NQ_TRY_DISPLAY:-:$((90 + RANDOM % 100))}"
    Xvfb "$display" -screen 0 1920x1200x24 > "$TRY/xvfb-$1.log" 2>&1 &
    try_xvfb=$!
    sleep 1
    export DISPLAY="$display"
}

ardour_checks()
{
    nq_install_packages ardour jackd2 xvfb xdotool openbox x11-utils imagemagick sox python3
    [ -d "$VST3" ] || { echo "build the VST3 first (scripts/run-tests.sh)" >&2; exit 1; }

    ardour_home vst3
    rm -rf "$TRY/sessions" "$TRY/prime"
    mkdir -p "$TRY/sessions"

    try_xvfb ardour
    jackd -r -d dummy -r 48000 -p 512 > "$TRY/jackd.log" 2>&1 &
    local jack=$!
    sleep 2
    # Ardour's Lua session tool finds only plug-ins the GUI has indexed: a
    # first start of the GUI with a session that names the plug-in does that.
    ardour_repro_session vst3 "$TRY/prime"
    ardour_prime "$TRY/prime/ard1.ardour"
    # That session keeps the plug-in's window open: its corner dragged inward.
    ardour_corner_step vst3 "$TRY/prime/ard1.ardour"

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

    kill $jack $try_xvfb 2> /dev/null || true
}

# Clicks at a place inside the first window named $1, measured from its
# top-left corner, so the click follows the window wherever it opens.
click_in() { local w; w=$(window_named "$1"); [ -n "$w" ] && xdotool mousemove --window "$w" "$2" "$3" click 1 > /dev/null 2>&1; }

# A home for the GUI Ardour with one plug-in format ($1: vst3 or vst2): the
# bundle where Ardour looks (~/.vst3, or ~/.vst added to its Linux VST path),
# no first-run wizard. Ardour's own index is made by its GUI (ardour_prime).
ardour_home()
{
    export HOME="$TRY/ardour-$1-home"
    rm -rf "$HOME"
    mkdir -p "$HOME/.config/ardour7"
    touch "$HOME/.config/ardour7/.a7"
    if [ "$1" = vst3 ]; then
        mkdir -p "$HOME/.vst3"; cp -r "$VST3" "$HOME/.vst3/"
    else
        mkdir -p "$HOME/.vst"; cp "$VST2" "$HOME/.vst/"
        cat > "$HOME/.config/ardour7/config" <<CEOF
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="plugin-path-lxvst" value="$HOME/.vst"/>
    <Option name="use-vst3" value="0"/>
  </Config>
</Ardour>
CEOF
    fi
}

# Ardour's audio set-up, when it shows: JACK, "Connect to JACK".
ardour_engine()
{
    [ -n "$(window_named "Audio/MIDI Setup")" ] || return 0
    sleep 2
    click_in "Audio/MIDI Setup" 286 50; sleep 1 # the audio system's list
    click_in "Audio/MIDI Setup" 238 72; sleep 2 # JACK
    click_in "Audio/MIDI Setup" 566 352; sleep 3 # Connect to JACK
}

# Ardour's nameless notice that the session was last opened with another
# audio device (the Lua tool's dummy backend): its OK sits 56,25 from its
# lower right corner. It is the only small nameless window Ardour shows.
ardour_notice_ok()
{
    local w x y
    for w in $(xdotool search --onlyvisible --name "" 2> /dev/null); do
        [ -z "$(xdotool getwindowname "$w" 2> /dev/null)" ] || continue
        WIDTH=0 HEIGHT=0 # a window gone meanwhile has neither
        eval "$(xdotool getwindowgeometry --shell "$w" 2> /dev/null | grep -E '^(WIDTH|HEIGHT)=')"
        [ "$WIDTH" -ge 300 ] && [ "$WIDTH" -le 700 ] && [ "$HEIGHT" -ge 60 ] && [ "$HEIGHT" -le 250 ] || continue
        x=$((WIDTH - 56)); y=$((HEIGHT - 25))
        xdotool mousemove --window "$w" "$x" "$y" click 1 > /dev/null 2>&1 || true
    done
}

# The first start in a new home: the audio set-up and, when the session names a plug-in Ardour has not
# indexed yet, its offer to scan (Yes). The session is left unsaved.
ardour_prime()
{
    local session="$1" pid
    (ardour "$session" > "$TRY/ardour-prime.log" 2>&1 &)
    for i in $(seq 1 60); do
        sleep 1
        ardour_engine
        if [ -n "$(window_named "Missing Plugins")" ]; then
            click_in "Missing Plugins" 328 128; sleep 10 # Yes: scan now
            break
        fi
        [ -n "$(window_named " - Ardour")" ] && [ "$i" -gt 30 ] && break
    done
    pid=$(pgrep -f "ardour-7.*$session" || true)
    [ -n "$pid" ] && kill $pid
    sleep 3
}

# The repro session ($REPRO) in the folder $2 for the plug-in format $1,
# writable, with the track's audio it names (two 30 s mono files).
ardour_repro_session()
{
    local fmt="$1" dir="$2" c
    mkdir -p "$dir/interchange/ard1/audiofiles"
    if [ "$fmt" = vst3 ]; then
        cp "$REPRO/session.ardour" "$dir/ard1.ardour"
    else
        python3 "$NQ_ROOT/tools/ardour/reopen-session.py" vst2 "$REPRO/session.ardour" "$dir/ard1.ardour"
    fi
    chmod -R u+w "$dir"
    for c in L R; do
        sox -n -r 48000 -b 32 -e float -c 1 "$dir/interchange/ard1/audiofiles/chords-2%$c.wav" \
            synth 30 sine "$([ $c = L ] && echo 220 || echo 330)" vol 0.3
    done
}

# The repro session reopened ($1: vst3 or vst2) with the plug-in's window
# open as saved, or with "closed" as $2 the same session saved with the
# window closed: Ardour opens the session (and the window), the session is
# saved, and the plug-in's values, Ardour's copy of them, the automation
# lanes and a render of the state before and after are compared.
ardour_reopen_checks()
{
    local fmt="$1" window="${2:-open}" dir="$TRY/reopen-$1/ard1" tool="$NQ_ROOT/tools/ardour/reopen-session.py" title w pid
    nq_install_packages ardour jackd2 xvfb xdotool openbox sox python3 imagemagick
    [ -d "$VST3" ] && [ -f "$VST2" ] || { echo "build the plug-ins first (scripts/run-tests.sh)" >&2; exit 1; }
    [ -x "$RENDER" ] || { echo "build nq-render first (scripts/run-tests.sh)" >&2; exit 1; }
    ardour_home "$fmt"
    rm -rf "$TRY/reopen-$fmt"
    ardour_repro_session "$fmt" "$dir"
    [ "$window" = closed ] && sed -i 's/\(<Window name="P-[0-9]*-[0-9]*" visible=\)"1"/\1"0"/' "$dir/ard1.ardour"
    cp "$dir/ard1.ardour" "$TRY/reopen-$fmt/saved.ardour"

    try_xvfb "reopen-$fmt"
    openbox > "$TRY/openbox-$fmt.log" 2>&1 &
    local wm=$!
    jackd -r -d dummy -r 48000 -p 512 > "$TRY/jackd-$fmt.log" 2>&1 &
    local jack=$!
    sleep 2
    ardour_prime "$dir/ard1.ardour"
    cp "$TRY/reopen-$fmt/saved.ardour" "$dir/ard1.ardour"

    # The pointer rests where the window opens over the filter's display
    # (the session keeps the window at 600,300): a window mapped under it
    # gets crossing and motion events, and those must change nothing.
    xdotool mousemove 1050 545
    (ardour "$dir/ard1.ardour" > "$TRY/ardour-reopen-$fmt.log" 2>&1 &)
    for i in $(seq 1 60); do sleep 1; ardour_engine; [ -n "$(window_named " - Ardour")" ] && break; done
    sleep 20
    title=$(xdotool search --name " - Ardour" getwindowname %@ 2>/dev/null | head -1 || true)
    echo "Ardour, $fmt, window $window: title after reopening '$title'; plug-in window: '$(xdotool search --name "NQ-Vantor.*VST" getwindowname %@ 2> /dev/null | head -1 || true)'"
    try_shot "reopen-$fmt"
    if [ -n "$(window_named "Missing Plugins")" ]; then echo "Ardour did not find the $fmt plug-in" >&2; fi
    w=$(window_named " - Ardour")
    [ -n "$w" ] && { xdotool key --window "$w" ctrl+s; sleep 4; }
    pid=$(pgrep -f "ardour-7.*$dir/ard1.ardour" || true)
    [ -n "$pid" ] && kill $pid
    sleep 2
    kill $jack $wm $try_xvfb 2> /dev/null || true

    python3 "$tool" values "$TRY/reopen-$fmt/saved.ardour" > "$TRY/reopen-$fmt/before.txt"
    python3 "$tool" values "$dir/ard1.ardour" > "$TRY/reopen-$fmt/after.txt"
    # A value only in the saved session was lost or changed by the reopen; one
    # only after it is a default the plug-in writes and the session lacked.
    echo "$fmt: $(wc -l < "$TRY/reopen-$fmt/before.txt") stored values; lost or changed by the reopen:" \
        "$(diff "$TRY/reopen-$fmt/before.txt" "$TRY/reopen-$fmt/after.txt" | grep -c '^<' || true)"
    diff "$TRY/reopen-$fmt/before.txt" "$TRY/reopen-$fmt/after.txt" | grep '^[<>]' | head -20 || true
    for when in saved after; do
        local file="$TRY/reopen-$fmt/saved.ardour"
        [ $when = after ] && file="$dir/ard1.ardour"
        python3 "$tool" preset "$file" "$TRY/reopen-$fmt/$when.nqvntr"
        xvfb-run -a "$RENDER" --format "$fmt" --preset "$TRY/reopen-$fmt/$when.nqvntr" --seconds 4 --float \
            --out "$TRY/reopen-$fmt/$when.wav" > /dev/null 2>&1
    done
    sox -m -v 1 "$TRY/reopen-$fmt/saved.wav" -v -1 "$TRY/reopen-$fmt/after.wav" -n stat 2>&1 |
        sed -n 's/^Maximum amplitude: */  render of the state before and after: largest difference /p'
}

# The plug-in's window in Ardour, found by its title.
ardour_plugin_window() { xdotool search --onlyvisible --name "NQ-Vantor" 2> /dev/null | head -1 || true; }

# The size of a window as "W x H", or "none".
window_size()
{
    local WIDTH="" HEIGHT=""
    [ -n "$1" ] && eval "$(xdotool getwindowgeometry --shell "$1" 2> /dev/null | grep -E '^(WIDTH|HEIGHT)=')"
    [ -n "$WIDTH" ] && echo "$WIDTH x $HEIGHT" || echo none
}

# The editor's own X window inside a host's plug-in window $1, as "ID X Y
# W H": the smallest window below it at the editor's aspect (1160:760). A
# host's socket around the editor may have the same aspect, never a smaller
# size.
editor_window_in()
{
    xwininfo -tree -id "$1" 2> /dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) .*)  *\([0-9]*\)x\([0-9]*\)+-*[0-9]*+-*[0-9]*  *+\(-*[0-9]*\)+\(-*[0-9]*\)$/\1 \4 \5 \2 \3/p' |
        awk '$5 >= 150 && $4 * 760 >= $5 * 1160 * 0.98 && $4 * 760 <= $5 * 1160 * 1.02 { print $4 * $5, $0 }' |
        sort -n | head -1 | cut -d' ' -f2-
}

# Drags the editor's resize corner (the lower right corner of the editor's
# own window inside Ardour's plug-in window) inward, past the editor's 50 %
# (580 x 380), and prints the sizes before and after, with the smallest
# size Ardour's window tells the window manager; a screenshot of each goes
# to $NQ_TRY_SHOTS (or $TRY).
ardour_corner_drag()
{
    local fmt="$1" w id ex ey ew eh x y i
    w=$(ardour_plugin_window)
    [ -n "$w" ] || { echo "Ardour, $fmt: no plug-in window to drag" >&2; return 0; }
    read -r id ex ey ew eh <<< "$(editor_window_in "$w")"
    [ -n "$eh" ] || { echo "Ardour, $fmt: no editor inside the plug-in window" >&2; return 0; }
    echo "Ardour, $fmt: before the drag: plug-in window $(window_size "$w"), editor $ew x $eh;" \
        "Ardour's window hints: $(xprop -id "$w" WM_NORMAL_HINTS | grep -i 'minimum size' | sed 's/^[[:space:]]*//' || echo 'no minimum')"
    NQ_TRY_SHOTS="${NQ_TRY_SHOTS:-$TRY}" try_shot "corner-$fmt-before"
    x=$((ex + ew - 3)); y=$((ey + eh - 3))
    xdotool mousemove "$x" "$y"; sleep 0.5; xdotool mousedown 1; sleep 0.3
    for i in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove $((x - i * (ew - 400) / 10)) $((y - i * (eh - 250) / 10)); sleep 0.3
    done
    sleep 1; xdotool mouseup 1; sleep 3
    NQ_TRY_SHOTS="${NQ_TRY_SHOTS:-$TRY}" try_shot "corner-$fmt-after"
    read -r id ex ey ew eh <<< "$(editor_window_in "$w")"
    echo "Ardour, $fmt: after dragging the editor's corner inward to 400 x 250: plug-in window $(window_size "$w"), editor $ew x $eh (its 50 %: 580 x 380)"
}

# Opens the session $2 (saved with the plug-in's window open, so Ardour opens
# that window by itself) under a window manager, drags the editor's corner
# inward (ardour_corner_drag) and stops Ardour without saving. With a scale
# as $3 the editor opens at that scale (the settings file holds it).
ardour_corner_step()
{
    local fmt="$1" session="$2" wm pid
    if [ -n "${3:-}" ]; then
        mkdir -p "$HOME/.config/Orvanta"
        printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="window_scalefactor" val="%s"/>\n</PROPERTIES>\n' \
            "$3" > "$HOME/.config/Orvanta/NQ-Vantor.ini"
        echo "Ardour, $fmt: the editor opening at the scale $3"
    fi
    openbox > "$TRY/openbox-corner-$fmt.log" 2>&1 &
    wm=$!
    (ardour "$session" > "$TRY/ardour-corner-$fmt.log" 2>&1 &)
    for i in $(seq 1 60); do sleep 1; ardour_engine; [ -n "$(window_named " - Ardour")" ] && break; done
    sleep 15
    ardour_corner_drag "$fmt"
    pid=$(pgrep -f "ardour-7.*$session" || true)
    [ -n "$pid" ] && kill $pid
    sleep 3
    kill $wm 2> /dev/null || true
}

# The corner step alone for a format ($1: vst3 or vst2), in a home of its own.
ardour_corner_checks()
{
    local fmt="$1" dir="$TRY/corner-$1/ard1" jack
    nq_install_packages ardour jackd2 xvfb xdotool openbox x11-utils sox python3 imagemagick
    ardour_home "$fmt"
    rm -rf "$TRY/corner-$fmt"
    ardour_repro_session "$fmt" "$dir"
    cp "$dir/ard1.ardour" "$TRY/corner-$fmt/saved.ardour"
    try_xvfb "corner-$fmt"
    jackd -r -d dummy -r 48000 -p 512 > "$TRY/jackd-corner-$fmt.log" 2>&1 &
    jack=$!
    sleep 2
    ardour_prime "$dir/ard1.ardour"
    cp "$TRY/corner-$fmt/saved.ardour" "$dir/ard1.ardour"
    ardour_corner_step "$fmt" "$dir/ard1.ardour"
    ardour_corner_step "$fmt" "$dir/ard1.ardour" 0.5
    kill $jack $try_xvfb 2> /dev/null || true
}

# ardour_reopen_checks for each format given, the window open and closed.
ardour_reopen_all()
{
    local fmt window
    for fmt in "$@"; do
        for window in open closed; do ardour_reopen_checks "$fmt" "$window"; done
    done
}

# With NQ_TRY_SHOTS set to a folder, a screenshot of the screen as it is.
try_shot() { [ -n "${NQ_TRY_SHOTS:-}" ] && mkdir -p "$NQ_TRY_SHOTS" && import -window root "$NQ_TRY_SHOTS/$1.png" || true; }

# Qtractor starts its MIDI engine with its audio engine and gives up on both
# when the ALSA sequencer cannot be opened (snd_seq_open: /dev/snd/seq, a
# kernel module's device, missing in a container). This stand-in answers the
# sequencer calls Qtractor makes, with nothing ever to read, so its JACK
# audio engine runs alone; it is loaded with LD_PRELOAD into Qtractor only.
qt_build_noseq()
{
    cat > "$TRY/noseq.c" <<'CEOF'
#include <alsa/asoundlib.h>
#include <errno.h>
#include <string.h>
#include <unistd.h>
static int handle, quiet[2] = { -1, -1 }, nextPort;
#define UNUSED(x) (void) (x)
int snd_seq_open (snd_seq_t** s, const char* n, int st, int m)
{ UNUSED (n); UNUSED (st); UNUSED (m); if (quiet[0] < 0 && pipe (quiet) != 0) return -errno; *s = (snd_seq_t*) &handle; return 0; }
int snd_seq_close (snd_seq_t* s) { UNUSED (s); return 0; }
int snd_seq_client_id (snd_seq_t* s) { UNUSED (s); return 128; }
int snd_seq_set_client_name (snd_seq_t* s, const char* n) { UNUSED (s); UNUSED (n); return 0; }
int snd_seq_create_simple_port (snd_seq_t* s, const char* n, unsigned c, unsigned t) { UNUSED (s); UNUSED (n); UNUSED (c); UNUSED (t); return nextPort++; }
int snd_seq_delete_simple_port (snd_seq_t* s, int p) { UNUSED (s); UNUSED (p); return 0; }
int snd_seq_alloc_queue (snd_seq_t* s) { UNUSED (s); return 0; }
int snd_seq_free_queue (snd_seq_t* s, int q) { UNUSED (s); UNUSED (q); return 0; }
int snd_seq_control_queue (snd_seq_t* s, int q, int t, int v, snd_seq_event_t* e) { UNUSED (s); UNUSED (q); UNUSED (t); UNUSED (v); UNUSED (e); return 0; }
int snd_seq_drain_output (snd_seq_t* s) { UNUSED (s); return 0; }
int snd_seq_drop_input (snd_seq_t* s) { UNUSED (s); return 0; }
int snd_seq_drop_output (snd_seq_t* s) { UNUSED (s); return 0; }
int snd_seq_event_input (snd_seq_t* s, snd_seq_event_t** e) { UNUSED (s); *e = NULL; return -EAGAIN; }
int snd_seq_event_input_pending (snd_seq_t* s, int f) { UNUSED (s); UNUSED (f); return 0; }
int snd_seq_event_output (snd_seq_t* s, snd_seq_event_t* e) { UNUSED (s); UNUSED (e); return 0; }
int snd_seq_event_output_direct (snd_seq_t* s, snd_seq_event_t* e) { UNUSED (s); UNUSED (e); return 0; }
int snd_seq_get_any_client_info (snd_seq_t* s, int c, snd_seq_client_info_t* i) { UNUSED (s); UNUSED (c); UNUSED (i); return -ENOENT; }
int snd_seq_get_any_port_info (snd_seq_t* s, int c, int p, snd_seq_port_info_t* i) { UNUSED (s); UNUSED (c); UNUSED (p); UNUSED (i); return -ENOENT; }
int snd_seq_get_port_info (snd_seq_t* s, int p, snd_seq_port_info_t* i) { UNUSED (s); UNUSED (p); UNUSED (i); return -ENOENT; }
int snd_seq_set_port_info (snd_seq_t* s, int p, snd_seq_port_info_t* i) { UNUSED (s); UNUSED (p); UNUSED (i); return 0; }
int snd_seq_get_queue_status (snd_seq_t* s, int q, snd_seq_queue_status_t* st) { UNUSED (s); UNUSED (q); memset (st, 0, snd_seq_queue_status_sizeof ()); return 0; }
int snd_seq_get_queue_tempo (snd_seq_t* s, int q, snd_seq_queue_tempo_t* t) { UNUSED (s); UNUSED (q); memset (t, 0, snd_seq_queue_tempo_sizeof ()); return 0; }
int snd_seq_set_queue_tempo (snd_seq_t* s, int q, snd_seq_queue_tempo_t* t) { UNUSED (s); UNUSED (q); UNUSED (t); return 0; }
int snd_seq_set_queue_timer (snd_seq_t* s, int q, snd_seq_queue_timer_t* t) { UNUSED (s); UNUSED (q); UNUSED (t); return 0; }
int snd_seq_poll_descriptors_count (snd_seq_t* s, short e) { UNUSED (s); UNUSED (e); return 1; }
int snd_seq_poll_descriptors (snd_seq_t* s, struct pollfd* p, unsigned int n, short e)
{ UNUSED (s); if (n < 1) return 0; p[0].fd = quiet[0]; p[0].events = e; p[0].revents = 0; return 1; }
int snd_seq_query_next_client (snd_seq_t* s, snd_seq_client_info_t* i) { UNUSED (s); UNUSED (i); return -ENOENT; }
int snd_seq_query_next_port (snd_seq_t* s, snd_seq_port_info_t* i) { UNUSED (s); UNUSED (i); return -ENOENT; }
int snd_seq_query_port_subscribers (snd_seq_t* s, snd_seq_query_subscribe_t* q) { UNUSED (s); UNUSED (q); return -ENOENT; }
int snd_seq_remove_events (snd_seq_t* s, snd_seq_remove_events_t* r) { UNUSED (s); UNUSED (r); return 0; }
int snd_seq_subscribe_port (snd_seq_t* s, snd_seq_port_subscribe_t* p) { UNUSED (s); UNUSED (p); return 0; }
int snd_seq_unsubscribe_port (snd_seq_t* s, snd_seq_port_subscribe_t* p) { UNUSED (s); UNUSED (p); return 0; }
CEOF
    cc -shared -fPIC -O1 -Wall -Wextra -o "$TRY/libnoseq.so" "$TRY/noseq.c"
}

# A Qtractor session of one audio track, with the plug-in on it or without.
qt_write_session()
{
    local name="$1" with="$2" plugins="<plugins/>"
    [ "$with" = 1 ] && plugins="<plugins><plugin type=\"VST2\"><filename>$HOME/.vst/libNQ-Vantor.so</filename><index>0</index><label>NQ_Vantor</label><activated>1</activated></plugin></plugins>"
    mkdir -p "$TRY/qtractor-sessions/$name"
    cat > "$TRY/qtractor-sessions/$name/$name.qtr" <<QEOF
<!DOCTYPE qtractorSession>
<session name="$name" version="Qtractor 0.9.31">
 <properties><directory>$TRY/qtractor-sessions/$name</directory><sample-rate>48000</sample-rate><tempo>120</tempo></properties>
 <devices><audio-engine><audio-bus name="Master" mode="duplex"><channels>2</channels></audio-bus></audio-engine></devices>
 <tracks>
  <track type="audio" name="Track 1">
   <properties><input-bus>Master</input-bus><output-bus>Master</output-bus></properties>
   $plugins
  </track>
 </tracks>
</session>
QEOF
}

# Qtractor's main window: its title ends in " — Qtractor" (the editor's too).
qt_main()
{
    local w
    for w in $(xdotool search --name "Qtractor" 2> /dev/null); do
        case "$(xdotool getwindowname "$w")" in
            NQ-Vantor*) ;;
            *" — Qtractor") echo "$w"; return ;;
        esac
    done
}
qt_title() { local w; w=$(qt_main); [ -n "$w" ] && xdotool getwindowname "$w" || true; }

# Opens a session and prints the main window's title after it settled:
# "[modified]" in it means Qtractor thinks the session changed.
qt_open()
{
    (cd "$TRY" && LD_PRELOAD="$TRY/libnoseq.so" exec qtractor "$1") > "$TRY/qtractor-$(basename "$1" .qtr).log" 2>&1 &
    qt_pid=$!
    for i in $(seq 1 30); do sleep 1; [ -n "$(qt_title)" ] && break; done
    # Without a window manager the window lands where Qtractor last left it:
    # the clicks below expect it at 0,20.
    xdotool windowmove "$(qt_main)" 0 20
    sleep 8
    echo "Qtractor, $(basename "$1"): title after opening: '$(qt_title)'"
}

# The plug-in's context menu in the track list: "Edit" shows or hides the
# editor. The main window sits at 0,20 (1024 x 768) in a new home.
qt_toggle_editor() { xdotool mousemove 180 199 click 3; sleep 1; xdotool mousemove 220 483 click 1; sleep 3; }
qt_editor() { xdotool search --onlyvisible --name "^NQ-Vantor - Track 1" 2>/dev/null | head -1 || true; }
qt_menu_file() { xdotool mousemove 20 28 click 1; sleep 1; xdotool mousemove "$1" "$2" click 1; sleep 4; }

# File > Exit; a Qtractor still running 10 s later (it asks about unsaved
# changes) is stopped.
qt_quit()
{
    qt_menu_file 45 189
    for i in $(seq 1 10); do kill -0 "$qt_pid" 2> /dev/null || return 0; sleep 1; done
    echo "Qtractor still running after Exit (it asks about unsaved changes): stopped"
    kill -KILL "$qt_pid" 2> /dev/null || true
    sleep 1
}

qtractor_checks()
{
    nq_install_packages qtractor jackd2 xvfb xdotool imagemagick libasound2-dev gcc
    [ -f "$VST2" ] || { echo "build the VST2 first (scripts/run-tests.sh)" >&2; exit 1; }

    export HOME="$TRY/qtractor-home"
    rm -rf "$HOME" "$TRY/qtractor-sessions"
    mkdir -p "$HOME/.vst"
    cp "$VST2" "$HOME/.vst/"
    qt_build_noseq
    try_xvfb qtractor
    export JACK_DEFAULT_SERVER="${NQ_TRY_JACK:-nqtry}"
    jackd -n "$JACK_DEFAULT_SERVER" -r -d dummy -r 48000 -p 512 > "$TRY/jackd-qtractor.log" 2>&1 &
    local jack=$! editor geometry
    sleep 2

    qt_write_session control 0
    qt_write_session withplugin 1
    qt_open "$TRY/qtractor-sessions/control/control.qtr"
    qt_quit

    qt_open "$TRY/qtractor-sessions/withplugin/withplugin.qtr"
    qt_toggle_editor
    editor=$(qt_editor)
    echo "editor window: $([ -n "$editor" ] && xdotool getwindowgeometry "$editor" | grep Geometry || echo none)"
    echo "title with the editor open: '$(qt_title)'"
    xdotool windowmove "$editor" 460 240
    sleep 1

    # "Save As", a click on the chooser's "file:" field, a typed name, "Save".
    xdotool mousemove 1284 258 click 1; sleep 2
    xdotool mousemove 1050 807 click 1; sleep 0.5
    xdotool key ctrl+a; xdotool type --delay 60 QtractorTyped; sleep 0.5
    xdotool mousemove 1286 846 click 1; sleep 2
    echo "preset files: $(cd "$HOME/Documents" 2> /dev/null && find . -name '*.nqvntr' | tr '\n' ' ')"

    # Its corner drags the editor larger; Qtractor's window follows.
    xdotool mousemove 1612 992 mousedown 1
    for x in 1650 1700 1750 1800 1850 1890; do xdotool mousemove "$x" $((992 + (x - 1612) * 760 / 1160)); sleep 0.2; done
    xdotool mouseup 1
    sleep 2
    echo "editor after dragging its corner: $(xdotool getwindowgeometry "$editor" | grep Geometry)"

    qt_toggle_editor
    echo "editor after closing: '$(qt_editor)'; title: '$(qt_title)'"
    qt_menu_file 48 119 # Save: the preset name is part of the state
    qt_quit

    for again in 1 2; do
        qt_open "$TRY/qtractor-sessions/withplugin/withplugin.qtr"
        qt_toggle_editor
        geometry=$(xdotool getwindowgeometry "$(qt_editor)" 2> /dev/null | grep Geometry || true)
        qt_toggle_editor
        echo "reopened ($again): editor $geometry; title after opening and closing the editor: '$(qt_title)'"
        qt_quit
    done

    kill $jack $try_xvfb 2> /dev/null || true
}

# RMS per 0.1 s of a 16-bit WAV export of the 0.8 sine, against the dry
# tone's 0.5657, and where the processing starts; with a second file, how far
# the two differ after their first 0.5 s.
aud_measure()
{
    python3 - "$@" <<'PYEOF'
import sys, wave, struct, math
def read(path):
    w = wave.open(path); n = w.getnframes(); ch = w.getnchannels(); sr = w.getframerate()
    x = struct.unpack('<%dh' % (n * ch), w.readframes(n))[::ch]; w.close()
    return [v / 32768.0 for v in x], sr
x, sr = read(sys.argv[1]); dry = 0.8 / math.sqrt(2); hop = sr // 10
rms = [math.sqrt(sum(v * v for v in x[i:i + hop]) / hop) for i in range(0, len(x) - hop + 1, hop)]
start = next((i for i in range(0, len(x) - 256, 256)
              if abs(math.sqrt(sum(v * v for v in x[i:i + 256]) / 256) - dry) > 0.05 * dry), None)
print("%s: %.1f s; RMS per 0.1 s from 0 s: %s ...; median after 0.5 s %.4f (dry 0.5657); processed from %s" % (
    sys.argv[1].split('/')[-1], len(x) / sr, " ".join("%.4f" % r for r in rms[:6]),
    sorted(rms[5:])[len(rms[5:]) // 2], "%.3f s" % (start / sr) if start is not None else "nowhere"))
if len(sys.argv) > 2:
    y, _ = read(sys.argv[2]); k = sr // 2
    print("largest difference to %s after 0.5 s: %.5f" % (sys.argv[2].split('/')[-1],
          max(abs(a - b) for a, b in zip(x[k:], y[k:]))))
PYEOF
}

# Audacity's windows are found by their names, and a click inside one is
# measured from its corner (the main window's track panel and the effect
# window's editor have fixed places in their own layouts). The entries of
# the effect menu, whose places depend on the plug-ins installed, are found
# by reading the screen. What Audacity does for a script (the tone, the
# selection, the exports) goes through its scripting pipe
# (mod-script-pipe, enabled in the home's audacity.cfg), so none of its own
# menus is clicked.
aud_window() { xdotool search --onlyvisible --name "$1" 2> /dev/null | head -1 || true; }
aud_pipe() { python3 "$NQ_ROOT/tools/audacity/pipe.py" "$@" > /dev/null; }
aud_click_in()
{
    local w
    w=$(aud_window "$1")
    [ -n "$w" ] || { echo "Audacity: no window '$1' to click in" >&2; return 1; }
    xdotool mousemove --window "$w" "$2" "$3" click 1 > /dev/null 2>&1
}

# The middle of the first word $1 on the screen as "X Y", read from a
# screenshot with tesseract; nothing when it does not show. Menus use small
# type: the picture is enlarged, and read in two ways (sparse text, and one
# block), as each misses some words.
screen_word_at()
{
    local scale psm at
    import -window root "$TRY/screen.png"
    for scale in 3 2; do
        convert "$TRY/screen.png" -colorspace Gray -resize "${scale}00%" "$TRY/screen-big.png"
        for psm in 11 6; do
            at=$(tesseract "$TRY/screen-big.png" - --psm "$psm" tsv 2> /dev/null |
                awk -F'\t' -v word="$1" -v s="$scale" '$12 == word { print int(($7 + $9 / 2) / s), int(($8 + $10 / 2) / s); exit }')
            [ -n "$at" ] && { echo "$at"; return 0; }
        done
    done
}

# Clicks the menu entry that reads $1, wherever the menu put it.
aud_click_entry()
{
    local at
    for i in 1 2 3; do at=$(screen_word_at "$1"); [ -n "$at" ] && break; sleep 1; done
    [ -n "$at" ] || { echo "Audacity: no menu entry '$1' on the screen" >&2; try_shot "audacity-no-$1"; return 1; }
    echo "Audacity: menu entry '$1' found at ${at/ /,}"
    # shellcheck disable=SC2086
    xdotool mousemove $at; sleep 0.5; xdotool click 1
}

# The project exported as a mono 16-bit WAV file $1.
aud_export() { aud_pipe 'SelectAll:' "Export2: Filename=$1 NumChannels=1"; aud_pipe 'Select: Start=0 End=0'; }

# The VST2 plug-ins of Debian's dragonfly-reverb-vst (another vendor, whose
# menu entry Audacity lists before ours) unpacked into the folder $1; the
# package is fetched with apt-get download and not installed.
aud_other_plugins()
{
    local deb
    mkdir -p "$TRY/other"
    (cd "$TRY/other" && apt-get download dragonfly-reverb-vst > /dev/null)
    deb=$(ls "$TRY"/other/dragonfly-reverb-vst_*.deb | head -1)
    dpkg-deb -x "$deb" "$TRY/other/root"
    find "$TRY/other/root" -name '*.so' -exec cp {} "$1/" \;
    echo "Audacity: another vendor's VST2 plug-ins beside ours: $(cd "$1" && ls | grep -v NQ-Vantor | tr '\n' ' ')"
}

# Starts Audacity (aud_pid) and answers the windows it shows first: the
# first scan may find some of Debian's LV2 plug-ins unusable and say so,
# after a while; the welcome window shows on each start. Each takes Return
# once it has the focus.
aud_start()
{
    local main="" quiet=0 w name
    (cd "$TRY" && TZ=UTC exec audacity) >> "$TRY/audacity.log" 2>&1 &
    for i in $(seq 1 30); do sleep 1; main=$(aud_window "^Audacity$"); [ -n "$main" ] && break; done
    # The oldest Audacity of this user: the others are the plug-in scanners
    # it starts as processes of its own.
    aud_pid=$(pgrep -u "$(id -u)" -o -x audacity || true)
    sleep 5
    for i in $(seq 1 60); do
        sleep 1
        quiet=$((quiet + 1))
        for name in "^New Plugins$" "^Welcome to Audacity"; do
            w=$(aud_window "$name")
            [ -n "$w" ] || continue
            xdotool windowfocus "$w"; sleep 0.3; xdotool key --window "$w" Return; quiet=0
        done
        [ "$quiet" -ge 8 ] && break
    done
    [ -n "$main" ] && xdotool windowmove "$main" 400 253
    sleep 1
}

aud_stop()
{
    [ -n "${aud_pid:-}" ] || return 0
    kill "$aud_pid" 2> /dev/null || true
    for i in $(seq 1 10); do kill -0 "$aud_pid" 2> /dev/null || break; sleep 1; done
    kill -KILL "$aud_pid" 2> /dev/null || true
    sleep 1
}

audacity_checks()
{
    nq_install_packages audacity xvfb xdotool imagemagick python3 tesseract-ocr x11-utils
    [ -f "$VST2" ] || { echo "build the VST2 first (scripts/run-tests.sh)" >&2; exit 1; }
    # A second Audacity of the same user hands its start to the first and
    # quits, and both would share the one scripting pipe.
    if pgrep -u "$(id -u)" -x audacity > /dev/null; then
        echo "an Audacity of this user is running: close it first" >&2
        return 1
    fi

    export HOME="$TRY/audacity-home"
    local out="$TRY/audacity-exports" editor preset module=/usr/lib/audacity/modules/mod-script-pipe.so
    rm -rf "$HOME" "$out" "$TRY/audacity-tmp" "$TRY/other"
    mkdir -p "$HOME/.vst" "$HOME/.config/audacity" "$out" "$TRY/audacity-tmp"
    cp "$VST2" "$HOME/.vst/"
    [ "${1:-}" = other ] && aud_other_plugins "$HOME/.vst"
    # Audacity's own temporary folder is shared by every user's Audacity
    # unless set: one of its own keeps others' projects out of its recovery.
    # The scripting module loads only when enabled for its file and date.
    [ -f "$module" ] || { echo "Audacity's mod-script-pipe is missing ($module)" >&2; exit 1; }
    # The project rate is set, as Audacity otherwise takes the one of the
    # first audio device it finds.
    printf '[GUI]\nShowSplashScreen=0\n[Directories]\nTempDir=%s\n[AudioFiles]\nShowId3Dialog=0\n' \
        "$TRY/audacity-tmp" > "$HOME/.config/audacity/audacity.cfg"
    printf '[SamplingRate]\nDefaultProjectSampleRate=44100\n' >> "$HOME/.config/audacity/audacity.cfg"
    printf '[Module]\nmod-script-pipe=1\n[ModulePath]\nmod-script-pipe=%s\n[ModuleDateTime]\nmod-script-pipe=%s\n' \
        "$module" "$(date -u -r "$module" +%Y-%m-%dT%H:%M:%S)" >> "$HOME/.config/audacity/audacity.cfg"
    try_xvfb audacity
    # A step that fails stops the script: Audacity and its screen go with it.
    trap 'aud_stop; kill $try_xvfb 2> /dev/null || true' EXIT

    aud_start
    # On a first start Audacity 3.2.4 scans the new plug-ins in processes of
    # its own, which load the scripting module too and make its pipe anew:
    # the main process's pipe thread then waits to open one that has no name
    # any more. Stopped and continued, it opens the pipe again by its name.
    if ! aud_pipe --timeout 15 'Help: Command=Help' 2> /dev/null; then
        echo "Audacity: no answer on its scripting pipe; its waiting open made again"
        kill -STOP "$aud_pid"; sleep 0.5; kill -CONT "$aud_pid"
        aud_pipe --timeout 20 'Help: Command=Help' || { echo "Audacity's scripting pipe did not answer" >&2; exit 1; }
    fi
    try_shot audacity-started

    # A 30 s tone (440 Hz, 0.8) in a new track; the track's "Effects"
    # button, the side panel's "Add effect", the menu's Orvanta > NQ-Vantor,
    # then the effect's name in the panel opens its editor.
    # (A scripted "Tone:" fades out; the chirp with equal ends is the tone.)
    aud_pipe 'NewMonoTrack:' 'Select: Start=0 End=30 Track=0' \
        'Chirp: StartFreq=440 EndFreq=440 StartAmp=0.8 EndAmp=0.8 Waveform=Sine' 'Select: Start=0 End=0'
    aud_click_in "^Audacity$" 52 166; sleep 2
    aud_click_in "^Audacity$" 127 145; sleep 1.5
    try_shot audacity-effect-menu
    aud_click_entry Orvanta; sleep 1.5
    aud_click_entry NQ-Vantor; sleep 3
    try_shot audacity-effect-added
    aud_click_in "^Audacity$" 132 156; sleep 4
    editor=$(aud_window "^NQ-Vantor - Audio 1$")
    echo "Audacity: editor window: $([ -n "$editor" ] && xdotool getwindowgeometry "$editor" | grep Geometry || echo none)"
    [ -n "$editor" ] || exit 1
    xdotool windowmove "$editor" 750 396; sleep 1

    # Cutoff dragged down, so that the effect is plain to measure; export.
    xdotool mousemove --window "$editor" 201 358 mousedown 1
    for y in 372 402 442 482 522 562; do xdotool mousemove --window "$editor" 201 "$y"; sleep 0.1; done
    xdotool mouseup 1; sleep 1
    aud_export "$out/knob.wav"
    aud_measure "$out/knob.wav"

    # A rack unit (Ring Mod, 115 Hz) added in the editor after the effect was
    # added: it changes no parameter, only the state Audacity copied then.
    xdotool windowraise "$editor"; sleep 0.5
    aud_click_in "^NQ-Vantor - Audio 1$" 166 682; sleep 1.5; aud_click_in "^NQ-Vantor - Audio 1$" 437 576; sleep 1.5
    aud_export "$out/rack.wav"
    aud_measure "$out/rack.wav" "$out/knob.wav"

    # "Save As", a click on the chooser's "file:" field, a typed name, "Save".
    xdotool windowraise "$editor"; sleep 0.5
    aud_click_in "^NQ-Vantor - Audio 1$" 822 62; sleep 2
    aud_click_in "^NQ-Vantor - Audio 1$" 588 611; sleep 0.5
    xdotool key ctrl+a; xdotool type --delay 60 AudacityTyped; sleep 0.5
    aud_click_in "^NQ-Vantor - Audio 1$" 825 649; sleep 2
    echo "preset files: $(cd "$HOME/Documents" 2> /dev/null && find . -name '*.nqvntr' | tr '\n' ' ')"

    # A control-sequencer track renamed: the sequencer on, its editor, a
    # click on the third track's name, the name typed; "Save" > "Overwrite".
    aud_click_in "^NQ-Vantor - Audio 1$" 883 97; sleep 1; aud_click_in "^NQ-Vantor - Audio 1$" 888 197; sleep 2
    try_shot audacity-sequencer
    aud_click_in "^NQ-Vantor - Audio 1$" 59 144; sleep 0.5
    xdotool key ctrl+a; xdotool type --delay 60 Snare; xdotool key Return; sleep 1
    try_shot audacity-track-named
    aud_click_in "^NQ-Vantor - Audio 1$" 763 61; sleep 1; aud_click_in "^NQ-Vantor - Audio 1$" 801 89; sleep 2 # Save > Overwrite
    try_shot audacity-saved-over
    preset="$HOME/Documents/Orvanta/NQ-Vantor/User/AudacityTyped.nqvntr"
    echo "track name typed: $(grep -c '"Snare"' "$preset" 2> /dev/null || true) line(s) with \"Snare\" in the saved preset"

    aud_stop
    kill $try_xvfb 2> /dev/null || true
    trap - EXIT
}

case "$what" in
    render) render_checks ;;
    ardour) ardour_checks ;;
    ardour-reopen) ardour_reopen_all ${2:-vst3 vst2} ;;
    ardour-corner) for fmt in ${2:-vst3 vst2}; do ardour_corner_checks "$fmt"; done ;;
    ardour-reactivate)
        for kind in vst3 lv2 none; do
            NQ_TRY_DIR="$TRY/reactivate" bash "$NQ_ROOT/scripts/ardour-reactivate.sh" "$kind" "${2:-100}" 5 | tail -1
        done ;;
    qtractor) qtractor_checks ;;
    audacity) audacity_checks "${2:-}" ;;
    all)
        render_checks; ardour_checks; ardour_reopen_all vst3 vst2; qtractor_checks; audacity_checks ;;
    *) echo "usage: $0 [render|ardour|ardour-reopen [vst3|vst2]|ardour-corner [vst3|vst2]|ardour-reactivate [SESSIONS]|qtractor|audacity [other]|all]" >&2; exit 2 ;;
esac
