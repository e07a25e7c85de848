"""The servers of C++ tests and benchmarks:

    python3 tests/harness serve [--display x11|none] [--sound KIND]
                                [--ibus] [--bus-config FILE] -- COMMAND [ARG...]

runs COMMAND among the servers it needs, in the scrubbed environment of a
private home, and COMMAND reaches them through the standard variables
alone: an X server (DISPLAY) unless --display none, which leaves Qt on its
offscreen platform; the session bus (DBUS_SESSION_BUS_ADDRESS), of the
configuration in FILE or the session's own; with --ibus ibus-daemon with
Anthy on a bus of its own (IBUS_ADDRESS, and IBUS_DAEMON_PID, the daemon's
process, for a test that must freeze it, as IBus's own address file names
it); and PULSE_SERVER, where the sound server serves, whether or not one
runs yet. Settings are read from memory (GSETTINGS_BACKEND=memory).

A server whose programs are not on PATH cannot be started: the command is
not run, and the harness says what is missing and exits with SKIPPED, which
CTest reads through the test's SKIP_RETURN_CODE.

What a test must provoke in the sound server, it asks of the harness: TONPARA_HARNESS names a unix socket that takes one
request a connection, a line of words, and answers one line:

    start pulseaudio [rewinds] [suspend-after=S] | start pipewire
                        starts a sound server (its null sink the default)
    stop                ends it
    start               starts the one stopped again, at the same address
    freeze, thaw        stops and resumes the process serving the protocol
    unplug, plug        takes the null sink away and brings it back
    streams             the playback streams the server holds: "ok N"
    sink-state          "ok RUNNING", "ok IDLE" or "ok SUSPENDED"
    record              starts a recorder of the sink's monitor (raw 16-bit
                        mono, 44.1 kHz) into a named pipe: "ok ID PATH"
    stop-recording ID   ends that recorder; its pipe then reaches its end

The answer is "ok ...", "missing PROGRAM" when the server needs a program
this machine lacks (the test skips), or "error WHAT". The harness exits with
COMMAND's status, once every process is ended and reaped.
"""

import fcntl
import os
import select
import shutil
import socket

from .poll import Failure
from .processes import Missing
from .runner import SKIPPED
from .session import Session
from .sound import SERVERS, PulseAudio, address, parec

CONTROL_VARIABLE = "TONPARA_HARNESS"
PIPE_BYTES = 1 << 20  # 11.9 s of the recording's 16-bit mono at 44.1 kHz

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
    """A session of servers only: no compositor, no accessibility bus, no
    program of ours."""

    def __init__(self, display, bus_config=None, ibus=False):
        super().__init__(display=display, name="serve", buses=False)
        self.bus_config = bus_config
        self.with_ibus = ibus
        self.ibus = None

    def _start(self):
        from .inputmethods import IBus

        super()._start()
        if self.display_kind == "none":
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
    parser.add_argument("--display", choices=["x11", "none"], default="x11")
    parser.add_argument("--sound", choices=sorted(SERVERS))
    parser.add_argument("--ibus", action="store_true", help="ibus-daemon with Anthy")
    parser.add_argument("--bus-config", help="the session bus's configuration file")
    parser.add_argument("command", nargs="+")


def serve(args):
    """Runs args.command among the servers asked for; its exit status, or
    SKIPPED when a server cannot be started here."""
    wanted = ["bus"] + (["ibus"] if args.ibus else []) + (["x11"] if args.display == "x11" else [])
    lacking = lacking_programs(wanted)
    if lacking:
        print(f"SKIPPED: the test's servers need {', '.join(lacking)}", flush=True)
        return SKIPPED
    try:
        return serve_in(Servers(args.display,
                                os.path.abspath(args.bus_config) if args.bus_config else None,
                                ibus=args.ibus), args)
    except Missing as absent:
        print(f"SKIPPED: {absent}", flush=True)
        return SKIPPED


def serve_in(servers, args):
    with servers as session:
        control = SoundControl(session)
        if args.sound:
            answer = control.answer(f"start {args.sound}")
            if not answer.startswith("ok"):
                raise Failure(f"start {args.sound}: {answer}")
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        listener.bind(session.path("control"))
        listener.listen(4)
        env = dict(session.env, PULSE_SERVER=address(session))
        env[CONTROL_VARIABLE] = session.path("control")
        command = session.processes.spawn(args.command, env=env, cwd=os.getcwd(), stdin=None,
                                          stdout=None, stderr=None)
        ended = os.pidfd_open(command.pid)
        try:
            while True:
                ready, _, _ = select.select([ended, listener], [], [])
                if ended in ready:
                    break
                connection, _ = listener.accept()
                with connection:
                    control.serve_one(connection)
        finally:
            os.close(ended)
            listener.close()
        status = command.wait()
        return status if status >= 0 else 128 - status


class SoundControl:
    """Carries out the requests of the test on the session's sound server
    and its recorders."""

    def __init__(self, session):
        self.session = session
        self.recorders = {}
        self.serial = 0

    def serve_one(self, connection):
        request = b""
        while not request.endswith(b"\n"):
            chunk = connection.recv(4096)
            if not chunk:
                break
            request += chunk
        connection.sendall(self.answer(request.decode().strip()).encode() + b"\n")

    # Requests that are a call of the server's, answered "ok" once done.
    SERVER_CALLS = {"freeze": "freeze", "thaw": "thaw", "unplug": "unplug_sink",
                    "plug": "plug_sink"}

    def answer(self, request):
        words = request.split() or [""]
        name, arguments = words[0], words[1:]
        try:
            if name in self.SERVER_CALLS:
                getattr(self.server, self.SERVER_CALLS[name])(*arguments)
                return "ok"
            handler = getattr(self, "_" + name.replace("-", "_"), None)
            if handler is None:
                return f"error unknown request {request!r}"
            return handler(*arguments)
        except Exception as error:  # noqa: BLE001 - the test is told, and fails on it
            text = str(error).strip()
            return f"error {text.splitlines()[0] if text else type(error).__name__}"

    @property
    def server(self):
        if self.session.sound is None:
            raise Failure("no sound server has been started")
        return self.session.sound

    def _start(self, kind=None, *options):
        current = self.session.sound
        if current is not None and current.processes:
            return "error the sound server runs already"
        if kind is None:
            # A restart: the same server, at the same address.
            if current is None:
                return "error no sound server to start again"
            current.start()
            return "ok"
        if kind not in SERVERS:
            return f"error no sound server {kind!r}"
        server = SERVERS[kind]
        for program in (*server.programs, "pactl", "parec"):
            if shutil.which(program, path=self.session.env["PATH"]) is None:
                return f"missing {program}"
        settings = {}
        for option in options:
            if server is PulseAudio and option == "rewinds":
                settings["rewinds"] = True
            elif server is PulseAudio and option.startswith("suspend-after="):
                settings["suspend_after"] = int(option.split("=", 1)[1])
            else:
                return f"error {kind} takes no option {option!r}"
        self.session.sound = server(self.session, **settings)
        return "ok"

    def _stop(self):
        for recorder in list(self.recorders):
            self._stop_recording(recorder)
        self.server.stop()
        return "ok"

    def _streams(self):
        return f"ok {self.server.playback_streams()}"

    def _sink_state(self):
        return f"ok {self.server.sink_state()}"

    def _record(self):
        self.serial += 1
        path = self.session.path(f"monitor-{self.serial}.pipe")
        os.mkfifo(path)
        # Held open for reading too, so that parec can start writing before
        # the test opens the pipe, and the test's reader sees the pipe's end
        # once parec ends.
        output = os.open(path, os.O_RDWR)
        # Room for seconds of sound: a pipe's 64 KB hold 0.7 s, and a test's
        # reader held up that long on a busy machine would stall parec, whose
        # server then drops what the monitor heard meanwhile.
        try:
            fcntl.fcntl(output, fcntl.F_SETPIPE_SZ, PIPE_BYTES)
        except OSError:
            pass  # the system's limit is lower; the default size still works
        try:
            self.recorders[str(self.serial)] = parec(self.server, output)
        finally:
            os.close(output)
        return f"ok {self.serial} {path}"

    def _stop_recording(self, recorder):
        process = self.recorders.pop(recorder, None)
        if process is None:
            return f"error no recorder {recorder}"
        self.session.stop(process)
        return "ok"
