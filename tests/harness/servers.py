"""The servers a test program needs, without a desktop session around it:

    python3 tests/harness serve [--bus-config FILE] [--ibus] [--x11] -- COMMAND [ARG...]

starts a D-Bus session bus (of the configuration in FILE, else the
session's own), with --ibus ibus-daemon with Anthy on a bus of its own,
with --x11 an X server, and runs COMMAND in the scrubbed environment of a
private home with their addresses in the standard variables:
DBUS_SESSION_BUS_ADDRESS, IBUS_ADDRESS (and IBUS_DAEMON_PID, the daemon's
process, for a test that must freeze it, as IBus's own address file names
it), DISPLAY; without --x11, QT_QPA_PLATFORM=offscreen. Settings are
read from memory (GSETTINGS_BACKEND=memory). Then it ends and
reaps everything and exits with COMMAND's status.

A server whose programs are not on PATH cannot be started: the command is
not run, and the harness says what is missing and exits with SKIPPED, which
CTest reads through the test's SKIP_RETURN_CODE.
"""

import os
import shutil

from .processes import Missing
from .runner import SKIPPED
from .session import Session

# What each server needs: programs looked up on the test's PATH (and in
# /usr/libexec), and files.
NEEDS = {
    "bus": (["dbus-daemon", "setpriv"], []),
    "ibus": (["ibus-daemon", "ibus-memconf", "ibus-engine-anthy", "gdbus"],
             ["/usr/share/ibus/component/anthy.xml"]),
    "x11": (["Xvfb", "xset"], []),
}


def lacking_programs(servers, path=None):
    """What the servers named lack on this machine, given the test's PATH."""
    path = os.environ.get("PATH", "") if path is None else path
    lacking = []
    for server in servers:
        programs, files = NEEDS[server]
        lacking += [p for p in programs if not shutil.which(p, path=path + ":/usr/libexec")]
        lacking += [f for f in files if not os.path.exists(f)]
    return lacking


class Servers(Session):
    """A session of servers only: no compositor unless asked for, no
    accessibility bus, no program of ours."""

    def __init__(self, bus_config=None, ibus=False, x11=False):
        super().__init__(name="serve")
        self.bus_config = bus_config
        self.with_ibus = ibus
        self.with_x11 = x11
        self.ibus = None

    def _start(self):
        from .inputmethods import IBus

        self._prepare()
        if self.with_x11:
            self._start_x()
        else:
            self.env["QT_QPA_PLATFORM"] = "offscreen"
        if self.bus_config:
            with open(self.bus_config) as f:
                self._start_buses(f.read(), accessibility=False)
        else:
            self._start_buses(accessibility=False)
        if self.with_ibus:
            self.ibus = IBus(self, address=f"unix:path={self.path('ibus')}")
            self.env["IBUS_DAEMON_PID"] = str(self.ibus.daemon_pid())
        # A test program reads the desktop's settings from memory: the
        # schemas' defaults, whatever the machine's own settings hold.
        self.env["GSETTINGS_BACKEND"] = "memory"


def add_arguments(parser):
    parser.add_argument("--bus-config", help="the session bus's configuration file")
    parser.add_argument("--ibus", action="store_true", help="ibus-daemon with Anthy")
    parser.add_argument("--x11", action="store_true", help="an X server (Xvfb)")
    parser.add_argument("command", nargs="+")


def serve(args):
    """Runs args.command among the servers asked for; its exit status, or
    SKIPPED when a server cannot be started here."""
    wanted = ["bus"] + (["ibus"] if args.ibus else []) + (["x11"] if args.x11 else [])
    lacking = lacking_programs(wanted)
    if lacking:
        print(f"SKIPPED: the test's servers need {', '.join(lacking)}", flush=True)
        return SKIPPED
    try:
        with Servers(os.path.abspath(args.bus_config) if args.bus_config else None,
                     ibus=args.ibus, x11=args.x11) as servers:
            command = servers.processes.spawn(args.command, env=servers.env, cwd=os.getcwd(),
                                              stdin=None, stdout=None, stderr=None)
            status = command.wait()
    except Missing as absent:
        print(f"SKIPPED: {absent}", flush=True)
        return SKIPPED
    return status if status >= 0 else 128 - status
