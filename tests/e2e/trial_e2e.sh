#!/usr/bin/env bash
# A real one-minute time trial on a private X server, in real time: pick the
# time-trial mode with the mouse, start the countdown with a key, watch it
# count down once a second and end at "0" in a yellow window, then see that
# a key after time-up changes nothing on screen and the time-trial reset
# brings the teal back and a full minute with it. Takes a little over a
# minute. The window is read through its accessibility tree, its colour
# from the screen.
#
#   trial_e2e.sh <path to tonpara>
set -euo pipefail

program=${1:?usage: trial_e2e.sh <tonpara>}
source "$(dirname "$0")/harness.sh"
start_program "$program"
eval "$(xdotool getwindowgeometry --shell "$window")"

# "タイムトライアル" is the second item of the mode selector at 568,224
# (137 × 105): click on its radio button.
xdotool mousemove $((X + 568 + 14)) $((Y + 224 + 55)) click 1
wait_for_all Label18=0 Label15=1 Label14=0 StaticText61=0

# A spot of the window's own surface, below the controls.
surface=(300 540)
[[ $(colour_at "${surface[@]}") == "#008080" ]] || fail "window not teal: $(colour_at "${surface[@]}")"

# Give the focus back to the window so the radio button does not take the
# key; the key preview sees it either way.
xdotool mousemove $((X + ${surface[0]})) $((Y + ${surface[1]})) click 1
# The mode switch stopped the countdown: a second later it still shows "0".
[[ $(value Label18) == 0 ]] || fail "the countdown runs before the first key"
start=$(now_ms)
xdotool key q
wait_for Label14 1
# Polling may miss a given second on a busy machine, so wait for ranges.
wait_for_all 'Label18~5[0-9]' --timeout 5
wait_for_all 'Label18~[1-2]?[0-9]|30' --timeout 40
echo "counting down: $(value Label18) s left after $(($(now_ms) - start)) ms"
wait_for Label18 0 40
elapsed=$(($(now_ms) - start))
for _ in $(seq 50); do [[ $(colour_at "${surface[@]}") == "#ffff00" ]] && break; sleep 0.1; done
[[ $(colour_at "${surface[@]}") == "#ffff00" ]] || fail "window not yellow at time-up: $(colour_at "${surface[@]}")"
echo "time-up after $elapsed ms, window yellow"
((elapsed >= 59000 && elapsed < 75000)) || fail "a one-minute trial took $elapsed ms"

# A key after time-up counts and restarts the clock, whose next tick is
# another time-up: still "0", still yellow, never negative.
xdotool key q
wait_for Label14 2
sleep 1.6
[[ $(value Label18) == 0 && $(colour_at "${surface[@]}") == "#ffff00" ]] ||
    fail "after time-up a key changed the display"

# The time-trial reset label "リセット" (Label17 at 43,106 in Panel10 at 566,342).
xdotool mousemove $((X + 566 + 43 + 28)) $((Y + 342 + 106 + 9)) click 1
wait_for_all Label14=0 StaticText61=0 Label18=0
for _ in $(seq 50); do [[ $(colour_at "${surface[@]}") == "#008080" ]] && break; sleep 0.1; done
[[ $(colour_at "${surface[@]}") == "#008080" ]] || fail "window not teal after the reset"
echo "reset: window teal again, counters 0"

# The reset also rewound the countdown: the next key starts a full minute.
xdotool mousemove $((X + ${surface[0]})) $((Y + ${surface[1]})) click 1
xdotool key q
wait_for_all Label14=1 'Label18~5[0-9]' --timeout 5
echo "after the reset a key starts a full minute again"
