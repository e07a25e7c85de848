#!/usr/bin/env bash
# End to end on a private X server with real key presses: start the program
# with Qt's own command-line options, which must change neither its title nor
# a pixel of it (against a start without them); type the task key and see the
# hit; hold the task key through auto-repeat (five trials); then click the
# close button and expect exit code 0.
#
# The window is read through its accessibility tree, as a screen reader
# reads it. Auto-repeat is counted independently by xev watching the same
# window.
#
#   drill_e2e.sh <path to tonpara>
set -euo pipefail

program=${1:?usage: drill_e2e.sh <tonpara>}
source "$(dirname "$0")/harness.sh"

# The screen shows the window from -4,-4 on, with no window manager to frame
# it. The pointer goes off the window first, so no control is hovered, and
# the picture is taken again until it holds still.
snapshot() {
    xdotool mousemove 1020 764
    import -window root -crop 804x576+0+0 +repage "$work/$1.png"
    for _ in $(seq 20); do
        sleep 0.2
        import -window root -crop 804x576+0+0 +repage "$work/$1-again.png"
        [[ $(compare -metric AE "$work/$1.png" "$work/$1-again.png" null: 2>&1) == 0 ]] && return 0
        mv "$work/$1-again.png" "$work/$1.png"
    done
    fail "the window never held still for a picture"
}
close_by_button() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + 594 + 40)) $((Y + 485 + 14)) click 1
}

# The window at start, as the command line cannot change it.
start_program "$program"
snapshot plain
close_by_button
expect_clean_exit "the close button"

# Qt would mirror the controls, rename the window and put it on no screen at
# all if it read these; the program gives Qt its name alone.
start_app "$program" -reverse -qwindowtitle Renamed -platform offscreen
[[ $(xdotool getwindowname "$window") == Tonpara ]] ||
    fail "the window is titled \"$(xdotool getwindowname "$window")\""
snapshot options
changed=$(compare -metric AE "$work/plain.png" "$work/options.png" null: 2>&1 || true)
[[ $changed == 0 ]] || fail "Qt's command-line options changed $changed pixels of the window"
echo "command-line options ignored: window \"Tonpara\", not a pixel changed"

# The task key, typed for real: a hit.
xdotool key r
wait_for_all Label4=1 StaticText57=1 Label6=100
echo "typed R: hit, accuracy 100"

# Changes a property of the window until xev has printed the change N times:
# xev then watches the window and has printed every event before the change.
sync_xev() {
    for _ in $(seq 200); do
        xprop -id "$window" -f _TONPARA_E2E_SYNC 8s -set _TONPARA_E2E_SYNC "$trial"
        (($(grep -c '_TONPARA_E2E_SYNC' "$work/xev" || true) >= $1)) && return 0
        sleep 0.1
    done
    fail "trial $trial: xev is not watching the window"
}

# Held keys: N repeats and the release give N + 1 key-downs and exactly one
# judgement, every time. The held key is the task key, so a key-up that
# slipped in among the repeats would be judged a hit while the key is still
# down.
for trial in 1 2 3 4 5; do
    read_captions statictext47 Label4 StaticText57
    task=${shown[statictext47]} keys_before=${shown[Label4]} hits_before=${shown[StaticText57]}
    key=${task,,}
    [[ $key =~ ^[a-z]$ ]] || fail "trial $trial: task key \"$task\" is no letter"
    xev -id "$window" -event keyboard -event property >"$work/xev" 2>&1 &
    xev_pid=$!
    extra_pids=$xev_pid
    sync_xev 1
    xdotool keydown "$key"
    sleep 1.2
    hits_held=$(value StaticText57)
    xdotool keyup "$key"
    wait_for StaticText57 $((hits_before + 1))
    sync_xev 2
    kill "$xev_pid"; wait "$xev_pid" 2>/dev/null || true; extra_pids=""
    presses=$(grep -c '^KeyPress event' "$work/xev" || true)
    read_captions Label4 StaticText57
    downs=$((shown[Label4] - keys_before))
    echo "trial $trial ($task): X server sent $presses presses, window counted $downs key-downs, 1 hit"
    ((presses >= 3)) || fail "trial $trial: the key did not auto-repeat ($presses presses)"
    ((downs == presses)) || fail "trial $trial: $downs key-downs for $presses presses"
    [[ $hits_held == "$hits_before" ]] || fail "trial $trial: judged while the key was held"
    [[ ${shown[StaticText57]} == $((hits_before + 1)) ]] || fail "trial $trial: more than one hit"
done

# The close button ends the program at once with exit code 0.
close_by_button
expect_clean_exit "the close button"
echo "closed with exit code 0"
