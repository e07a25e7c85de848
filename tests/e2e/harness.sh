# Shared by the end-to-end scripts: a private X server with a private D-Bus
# session and accessibility bus, the real program on it, and ways to read its
# window through the accessibility tree (atspi.py), as a screen reader does.
# Source it after `set -euo pipefail`; it sets $work, $DISPLAY, $app_pid and
# $window.
#
#   start_program <tonpara> [args]  start_display, then start_app
#   start_display               X server with key auto-repeat on, D-Bus, AT-SPI
#   start_app <tonpara> [args]  the program, until its window is active and
#                               the first activation has shown the task key
#   value NAME                  the named control's caption
#   read_captions NAME ...      several captions at once, into ${shown[NAME]}
#   wait_for NAME VALUE [SEC]   until the control shows it (default 20 s)
#   wait_for_all N=V N~REGEX ... [--timeout SEC]
#                               several at once; ~ takes a caption that the
#                               regular expression matches in full
#   colour_at X Y               the colour on screen at X,Y in the window,
#                               as #rrggbb
#   fail MESSAGE                print the message and the captions, exit 1
#   extra_pids                  further processes for cleanup to end

work=$(mktemp -d)
xvfb_pid="" a11y_pids="" app_pid="" extra_pids=""
cleanup() {
    for pid in $extra_pids $app_pid $a11y_pids $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
# Says why the script ended when a signal ends it; cleanup still runs.
for signal in TERM INT HUP; do
    trap "echo 'e2e: ended by SIG$signal' >&2; exit 1" "$signal"
done

source "$(dirname "${BASH_SOURCE[0]}")/a11y-session.sh"

# Debian's python3-pyatspi belongs to the system's Python, whatever python3
# comes first in PATH.
atspi=(/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/atspi.py")

fail() {
    echo "FAIL: $*" >&2
    if [[ -n $app_pid ]] && kill -0 "$app_pid" 2>/dev/null; then
        echo "the window shows:" >&2
        "${atspi[@]}" --pid "$app_pid" --timeout 5 get >&2 || true
    fi
    exit 1
}

value() { "${atspi[@]}" --pid "$app_pid" get "$1" | sed -n "s/^$1=//p"; }

# Reads several captions in one go into the associative array `shown`; a
# control that is not showing is left out.
declare -A shown
read_captions() {
    shown=()
    local line
    while IFS= read -r line; do
        if [[ $line == *=* ]]; then
            shown[${line%%=*}]=${line#*=}
        fi
    done < <("${atspi[@]}" --pid "$app_pid" get "$@")
}

wait_for() {
    "${atspi[@]}" --pid "$app_pid" --timeout "${3:-20}" wait "$1=$2" ||
        fail "$1 never showed $2"
}

wait_for_all() {
    local timeout=20 pairs=()
    while (($#)); do
        if [[ $1 == --timeout ]]; then timeout=$2; shift 2; else pairs+=("$1"); shift; fi
    done
    "${atspi[@]}" --pid "$app_pid" --timeout "$timeout" wait "${pairs[@]}" ||
        fail "the window never showed ${pairs[*]}"
}

colour_at() {
    local left top
    eval "$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^X=/left=/p; s/^Y=/top=/p')"
    import -window root -crop "1x1+$((left + $1))+$((top + $2))" -depth 8 txt:- |
        sed -n 's/.*\(#[0-9A-Fa-f]\{6\}\).*/\1/p' | tr 'A-F' 'a-f'
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

start_display() {
    # A free display, chosen by the server itself.
    # -noreset: by default the server resets when its last client leaves, and
    # a client connecting during the reset (right after xset) is refused.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
    xvfb_pid=$!
    for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
    [[ -s $work/display ]] || fail "Xvfb did not start"
    export DISPLAY=":$(cat "$work/display")"
    xset r on

    # A D-Bus session of our own with the accessibility bus on it.
    mkdir -m 700 "$work/runtime"
    export XDG_RUNTIME_DIR=$work/runtime
    start_a11y_session "$work" || fail "no accessibility bus"
    export DBUS_SESSION_BUS_ADDRESS=$a11y_bus_address
}

start_app() {
    # Qt's accessibility bridge otherwise waits for a screen reader to ask
    # for it through the session's settings.
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 PULSE_SERVER=unix:/nonexistent/tonpara-silent QT_QPA_PLATFORM=xcb "$@" \
        >"$work/app.log" 2>&1 &
    app_pid=$!
    # The program's shown window, whatever its title.
    # Generous: a start on a machine busy compiling can take many seconds.
    window=$(timeout 60 xdotool search --sync --onlyvisible --pid "$app_pid" | head -n1) || true
    [[ -n $window ]] || fail "no window shown: $(cat "$work/app.log")"
    "${atspi[@]}" --pid "$app_pid" --timeout 60 active || fail "the window never became active"
    # The first activation draws the index-finger region's first task key.
    wait_for statictext47 R 60
}

start_program() {
    start_display
    start_app "$@"
}

# Waits up to 10 s for the program to end and fails unless its exit code is 0.
expect_clean_exit() {
    for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$app_pid" 2>/dev/null && fail "still running after $1"
    local status
    set +e
    wait "$app_pid"
    status=$?
    set -e
    app_pid=""
    [[ $status == 0 ]] || fail "exit code $status after $1"
}
