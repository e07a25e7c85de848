# Sourced by the end-to-end scripts: a private D-Bus session with the
# accessibility bus on it, which the program's toolkit registers its window
# with and atspi.py reads it from.
#
#   start_a11y_session DIR [PREFIX ...]
#       runs the session bus and at-spi-bus-launcher through PREFIX (say
#       runuser and env), logging into DIR; returns once the accessibility
#       bus answers. Sets a11y_bus_address (for DBUS_SESSION_BUS_ADDRESS) and
#       a11y_pids (for the caller's cleanup to end). Returns 1 with the
#       reason on stderr when a bus does not start.
start_a11y_session() {
    local dir=$1
    shift
    "$@" dbus-daemon --session --nofork --print-address=4 4>"$dir/bus" >"$dir/dbus.log" 2>&1 &
    a11y_pids=$!
    for _ in $(seq 100); do [[ -s $dir/bus ]] && break; sleep 0.1; done
    if [[ ! -s $dir/bus ]]; then
        echo "the D-Bus session did not start: $(cat "$dir/dbus.log")" >&2
        return 1
    fi
    a11y_bus_address=$(head -n 1 "$dir/bus")
    local on_bus=("$@" env DBUS_SESSION_BUS_ADDRESS="$a11y_bus_address")
    "${on_bus[@]}" /usr/libexec/at-spi-bus-launcher --launch-immediately >"$dir/a11y.log" 2>&1 &
    a11y_pids="$! $a11y_pids"
    for _ in $(seq 200); do
        "${on_bus[@]}" gdbus call --session -d org.a11y.Bus -o /org/a11y/bus \
            -m org.a11y.Bus.GetAddress >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "the accessibility bus did not start: $(cat "$dir/a11y.log")" >&2
    return 1
}
